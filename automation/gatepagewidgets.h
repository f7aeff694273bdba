/*
 * Declares the Qt widgets of four gateway property pages. Each keeps a reference to a logic object
 * that must stay alive as long as the widget does, along with the combo boxes, check boxes or line
 * edits it draws that logic into.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lumaro {

class ControlPassword;
class CrossControl;
class FireLinkage;
class Rs485PortSetting;
struct DeviceContext;

// The gateway pages of the property window; their logic classes carry everything they do.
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

class CCrossControlSetting final : public QWidget
{
    Q_OBJECT
public:
    CCrossControlSetting(CrossControl &logic, QWidget *parent = nullptr);

private:
    void showState();
    void takeBoxes();
    CrossControl &m_logic;
    // Held as a list, so this class does not fix how many group boxes there are.
    QList<QCheckBox *> m_groups;
    QCheckBox *m_broadcast;
};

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
