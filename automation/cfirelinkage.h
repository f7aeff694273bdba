#pragma once

#include <QWidget>

class QComboBox;

namespace lumaro {

class FireLinkage;

// The "Linkage" page of a gateway: what the gateway does when its fire-fighting input triggers. Its logic class carries everything it does.
class CFireLinkage final : public QWidget
{
    Q_OBJECT
public:
    CFireLinkage(FireLinkage &logic, QWidget *parent = nullptr);

private:
    void showState();
    FireLinkage &m_logic;
    QComboBox *m_target;
    QComboBox *m_action;
    QComboBox *m_trigger;
};

}  // namespace lumaro
