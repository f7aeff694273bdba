#pragma once

#include <QWidget>

class QLineEdit;

namespace lumaro {

class ControlPassword;

// The "ControlPassword" page of a gateway: changing its control password. Its logic class carries everything it does.
class CSettingControlPassword final : public QWidget
{
    Q_OBJECT
public:
    CSettingControlPassword(ControlPassword &logic, QWidget *parent = nullptr);

private:
    ControlPassword &m_logic;
    QLineEdit *m_old;
    QLineEdit *m_new;
};

}  // namespace lumaro
