#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace lumaro {

class DaliCmdDebug;
class TickDriver;
struct DeviceContext;

// The "Cmd Debug" page of a gateway's property window; its logic is DaliCmdDebug, whose result
// poll a TickDriver runs while the page exists.
class CDaliCmdDebug final : public QWidget
{
    Q_OBJECT
public:
    CDaliCmdDebug(DeviceContext &context, int gateway, QWidget *parent = nullptr);

    DaliCmdDebug &logic() { return *m_logic; }

private:
    void takeFields();
    void showState();

    DaliCmdDebug *m_logic;
    TickDriver *m_driver;
    QButtonGroup *m_protocols;
    QButtonGroup *m_kinds;
    QCheckBox *m_enableType;
    QLineEdit *m_control;
    QLineEdit *m_deviceType;
    QLineEdit *m_code1;
    QLineEdit *m_code2;
    QLineEdit *m_data;
    QLineEdit *m_result;
};

}  // namespace lumaro
