#pragma once

#include "expandmember.h"

#include <QList>
#include <QObject>
#include <QString>

namespace lumaro {

class LogSink;
class ProjectStore;
class Prompter;

// What the add dialog of an extended group does, without its widgets: it offers the project's
// gateways, groups and gear that are not yet members, and turns the chosen one into a member
// line of the group's file. The dialog CAddExpand calls tick() once, kFillDelayMs after opening;
// until then the tree shows only the loading text.
class AddExpand final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFillDelayMs = 50;
    static constexpr int kMemberLimit = 256;

    // One node of the dialog's tree. Nodes come in tree order: a gateway, then its groups and
    // its gear.
    struct Node {
        enum class Kind { Gateway, Group, Gear };
        Kind kind = Kind::Gateway;
        int gateway = 0;
        int number = -1;  // group 0..15 or short address 0..63
        QString label;    // Hall#M3, Lights#G2, Lamp#A17
        QString id;       // the member's ID: M3, M3G2, M3A17
        // The member's target code (IEC 62386 addressing as the gateway takes it): the short
        // address, 64 + group, or 80 for the broadcast of the gateway.
        int targetCode() const;
    };

    enum class Result { Added, AlreadyMember, NoSelection, Full };

    // `members`: the group's member list as its view holds it.
    AddExpand(ProjectStore &store, Prompter &prompter, LogSink &log, QString groupKey,
              QString groupLabel, QList<ExpandMember> members, QObject *parent = nullptr);

    QString groupKey() const { return m_groupKey; }
    QString title() const;
    static QString loadingText();
    // The file the members are written to: Expand/E<n>.epc of the project folder.
    QString memberFilePath() const;

    bool isFilled() const { return m_filled; }
    const QList<Node> &nodes() const { return m_nodes; }
    const QList<ExpandMember> &members() const { return m_members; }

    // The fill delay is over: builds the tree from the project file. Later calls do nothing.
    void tick();

    // "Add" with the ID of the selected node, empty when no device node is selected. Tells the
    // user why nothing was added. Otherwise the member is appended, the member file rewritten
    // (a failed rewrite is logged; the list keeps the member and the next rewrite carries it),
    // the node (a gateway with its groups and gear) leaves the tree, and the view is told.
    Result add(const QString &selectedId);

signals:
    void filled();
    // The node of this ID and the nodes under it left the tree.
    void nodeRemoved(const QString &id);
    // The group's member list changed: an open view of the group shows this list.
    void membersChanged(const QString &groupKey, const QList<lumaro::ExpandMember> &members);

private:
    bool isMember(const QString &id) const;

    ProjectStore &m_store;
    Prompter &m_prompter;
    LogSink &m_log;
    const QString m_groupKey;
    const QString m_groupLabel;
    QList<ExpandMember> m_members;
    QList<Node> m_nodes;
    bool m_filled = false;
};

}  // namespace lumaro
