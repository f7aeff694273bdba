#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace lumaro {

class AddGroup;
struct DeviceContext;

// The group dialog: names a group of a gateway and moves the gateway's gear into and out of it
// on the bus. Modal; its logic (AddGroup) registers with the link and disables the background
// status poll for as long as the dialog exists. Opened by the device tree's "Edit" of a group.
class CAddGroup final : public QDialog
{
    Q_OBJECT
public:
    CAddGroup(DeviceContext &context, int gateway, int group, QWidget *parent = nullptr);
    ~CAddGroup() override;

    AddGroup &logic() { return *m_logic; }

    void accept() override;
    void done(int result) override;

signals:
    // Relabel the group node, rebuild its members from the GROUP keys and expand it.
    void groupChanged(int gateway, int group, const QString &name);

private:
    void showLists();

    AddGroup *m_logic;
    QLineEdit *m_name;
    QTreeWidget *m_others;
    QTreeWidget *m_members;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_ok;
    QTimer *m_timer;
    bool m_closing = false;
};

}  // namespace lumaro
