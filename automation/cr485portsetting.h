#pragma once

#include <QWidget>

class QComboBox;

namespace lumaro {

class Rs485PortSetting;

// The "RS485" page of a gateway: its baud rate, parity and stop bits. Its logic class carries everything it does.
class CR485PortSetting final : public QWidget
{
    Q_OBJECT
public:
    CR485PortSetting(Rs485PortSetting &logic, QWidget *parent = nullptr);

private:
    void showState();
    Rs485PortSetting &m_logic;
    QComboBox *m_baud;
    QComboBox *m_parity;
    QComboBox *m_stop;
};

}  // namespace lumaro
