#pragma once

#include "expandmember.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTimer;
class QTreeWidget;

namespace lumaro {

class AddExpand;
struct DeviceContext;

// The add dialog of an extended group: the project's gateways, groups and gear that are not yet
// members, and "Add" for the selected one. Opened by the group view's "Add"; the behaviour is
// AddExpand's.
class CAddExpand final : public QDialog
{
    Q_OBJECT
public:
    // `groupLabel`: the group's device tree label (Exp0#E0); `members`: its list as the view
    // holds it.
    CAddExpand(DeviceContext &context, const QString &groupKey, const QString &groupLabel,
               const QList<ExpandMember> &members, QWidget *parent = nullptr);

    AddExpand &logic() { return *m_logic; }
    QTreeWidget *tree() const { return m_tree; }

    // "Add" with the tree's selection.
    void addSelected();

signals:
    void membersChanged(const QString &groupKey, const QList<lumaro::ExpandMember> &members);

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
