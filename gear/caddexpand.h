#pragma once

#include <QDialog>

class QPushButton;
class QTimer;
class QTreeWidget;

namespace lumaro {

class AddExpand;
class ExtendGroup;
struct DeviceContext;

// The add dialog of an extended group: the project's gateways, groups and gear that are not yet
// members, and "Add" for the selected one. Opened by the group view's "Add" on the group it
// shows, which takes the new members at once; the behaviour is AddExpand's.
class CAddExpand final : public QDialog
{
    Q_OBJECT
public:
    CAddExpand(DeviceContext &context, ExtendGroup &group, QWidget *parent = nullptr);

    AddExpand &logic() { return *m_logic; }
    QTreeWidget *tree() const { return m_tree; }

    // "Add" with the tree's selection.
    void addSelected();

private:
    static constexpr int IdRole = Qt::UserRole;

    void showNodes();
    void removeNode(const QString &id);

    AddExpand *m_logic;
    QTreeWidget *m_tree;
    QPushButton *m_add;
    QTimer *m_fillTimer;
};

}  // namespace lumaro
