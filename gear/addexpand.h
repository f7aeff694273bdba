#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace lumaro {

class ExtendGroup;
class ProjectStore;
class Prompter;

// What the add dialog of an extended group does, without its widgets: it offers the project's
// gateways, groups and gear that are not yet members of the open group, and makes the chosen one
// a member. The group (ExtendGroup, the logic of the group's view) keeps the member list and
// its file; this class decides what is offered and what the user is told. The dialog CAddExpand
// calls tick() once, kFillDelayMs after opening; until then its tree shows only the loading text.
class AddExpand final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFillDelayMs = 50;

    // One node of the dialog's tree. Nodes come in tree order: a gateway, then its groups and
    // its gear.
    struct Node {
        enum class Kind { Gateway, Group, Gear };
        Kind kind = Kind::Gateway;
        int gateway = 0;
        int number = -1;  // group 0..15 or short address 0..63
        QString label;    // Hall#M3, Lights#G2, Lamp#A17
        QString id;       // the member's ID: M3, M3G2, M3A17
        // The member's target code on its gateway: the short address, 64 + group, or 80 for the
        // broadcast of the gateway.
        int targetCode() const;
    };

    enum class Result { Added, AlreadyMember, NoSelection, Full, NotWritten };

    AddExpand(ProjectStore &store, Prompter &prompter, ExtendGroup &group, QObject *parent = nullptr);

    QString title() const;
    static QString loadingText();

    bool isFilled() const { return m_filled; }
    const QList<Node> &nodes() const { return m_nodes; }

    // The fill delay is over: builds the tree from the project file. Later calls do nothing.
    void tick();

    // "Add" with the ID of the selected node, empty when no device node is selected. Tells the
    // user why nothing was added. Otherwise the group appends the member and rewrites its file,
    // and the node (a gateway with its groups and gear) leaves the tree. A member file that
    // cannot be written keeps the group as it was (the group logs it) and the node offered.
    Result add(const QString &selectedId);

signals:
    void filled();
    // The node of this ID and the nodes under it left the tree.
    void nodeRemoved(const QString &id);

private:
    ProjectStore &m_store;
    Prompter &m_prompter;
    ExtendGroup &m_group;
    QList<Node> m_nodes;
    bool m_filled = false;
};

}  // namespace lumaro
