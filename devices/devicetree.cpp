/*
 * Carries the device tree's behaviour on plain DeviceNode descriptions. select() sets the current
 * target first, then asks the main window for the matching view and announces the status texts.
 * menuFor() and isEnabled() decide the context menu. deleteNode() and addGroup() change the
 * project store, and on request send commands to the gear through DirectCommands. select()
 * compares each full key with m_previousFullKey, which resetTarget() clears, so the first gear
 * list after a rebuild is always refilled.
 */
#include "devicetree.h"

#include "devicecontext.h"
#include "gatewayrecord.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "softwaresettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace lumaro {

using Kind = DeviceNode::Kind;

namespace {
QString translated(const char *source)
{
    return QCoreApplication::translate("CMyTreeCtrlDevice", source);
}
}  // namespace

DeviceTree::DeviceTree(DeviceContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_commands(context)
{
}

void DeviceTree::resetTarget()
{
    m_target = CurrentTarget();
    m_previousFullKey.clear();
    emit currentTargetChanged(m_target);
}

void DeviceTree::select(const DeviceNode &node)
{
    // Every selection stops the delay first. Only the branches that show a gateway or gear list
    // start it again.
    emit selectionDelayStopRequested();
    const QString key = node.key();
    const QString fullKey = node.fullKey();
    // The target changes first, so that everything the view does while it is filled already goes to
    // the node now selected.
    m_target = node.target();
    emit currentTargetChanged(m_target);
    switch (node.kind) {
    case Kind::Root:
    case Kind::ExpandFolder:
    case Kind::TimingFolder:
        emit viewRequested(View::GatewayList, key, m_target, true);
        emit selectionDelayStartRequested();
        break;
    case Kind::TimingTable:
        emit viewRequested(View::TableView, key, m_target, true);
        break;
    case Kind::TimeControl:
        emit viewRequested(View::TimeControlView, key, m_target, true);
        break;
    case Kind::ExtendGroup:
        emit viewRequested(View::ExtendGroupView, key, m_target, true);
        break;
    default:
        // Selecting the same gear twice in a row keeps the list, while moving from M3G2 to M3A5
        // refills it. A member and a gear with the same address share a full key, so moving
        // between them does not refill.
        emit viewRequested(View::GearList, fullKey, m_target, fullKey != m_previousFullKey);
        emit selectionDelayStartRequested();
        break;
    }
    // The key is recorded for every kind, so after a table or time-control view the next gear list
    // compares with that key and is refilled.
    m_previousFullKey = fullKey;
    emit statusTextsChanged(m_target.label, node.appId());
}

DeviceTree::Menu DeviceTree::menuFor(const DeviceNode &node)
{
    switch (node.kind) {
    case Kind::ExpandFolder: return Menu::ExtendGroupAdd;
    case Kind::TimingFolder:
    case Kind::TimingTable:
    case Kind::TimeControl: return Menu::Seq;
    case Kind::ExtendGroup: return Menu::ExtendGroup;
    case Kind::Gateway: return Menu::Gateway;
    default: return Menu::ListMenu;
    }
}

bool DeviceTree::isEnabled(Action action, const DeviceNode &node) const
{
    switch (action) {
    case Action::Edit:
    case Action::Delete:
        // Root, the gear folder and group members can be neither edited nor deleted.
        return node.kind != Kind::Root && node.kind != Kind::GearFolder && node.kind != Kind::Member;
    case Action::ScanSlave:
    case Action::AddGroup: return node.kind == Kind::Gateway;
    case Action::AddGateway: return node.kind == Kind::Root;
    case Action::RestoreFactory: return m_context.settings.restoreFactory;
    case Action::TestAddressing: return node.kind != Kind::Root;
    case Action::ExtendGroupDelete: return node.kind != Kind::ExpandFolder;
    // The sequence actions go by the label. A node with "#" (Timer#T0, SeqTab3#S3) can be edited,
    // one without "#" can take a new sequence, and only "#S" nodes can be deleted.
    case Action::SeqEdit: return node.label.contains(u'#');
    case Action::SeqAddSequence: return !node.label.contains(u'#');
    case Action::SeqDelete: return node.label.contains(QLatin1String("#S"));
    }
    // Reached only for a value outside the enum.
    return false;
}

bool DeviceTree::confirmScanWindow(const DeviceNode &node)
{
    return isEnabled(Action::ScanSlave, node)
           && m_context.prompter.confirm(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Open the scan window, need to pause time control, are you sure to do?")));
}

DeviceTree::DeleteOutcome DeviceTree::deleteNode(const DeviceNode &node, bool hasBlockingChildren)
{
    ProjectStore &store = m_context.store;
    ProjectData &data = m_context.data;

    // Extend groups and timing tables need one confirmation and skip every gateway check below.
    // Their section is passed to writeThrough, then "<key>.epc" in the expand folder or
    // "<key>.tct" in the sequence folder is removed.
    if (node.kind == Kind::ExtendGroup || node.kind == Kind::TimingTable) {
        if (!m_context.prompter.confirm(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Are you sure to delete?"))))
            return DeleteOutcome::Nothing;
        const QString key = node.key();
        store.writeThrough(ProjectFile::Db, key);
        const bool extend = node.kind == Kind::ExtendGroup;
        const QString folder = extend ? store.expandFolder() : store.sequenceFolder();
        QFile::remove(QDir(folder).filePath(key + (extend ? QStringLiteral(".epc") : QStringLiteral(".tct"))));
        return DeleteOutcome::RemoveNode;
    }

    // The menus disable these; a stray call changes nothing.
    if (node.kind == Kind::Member || node.kind == Kind::GearFolder)
        return DeleteOutcome::Nothing;
    // Any other node outside a gateway, except the root, returns before any prompt.
    if (!node.isUnderGateway() && node.kind != Kind::Root)
        return DeleteOutcome::Nothing;

    // The user is asked before children are checked. The root passes both steps yet always ends in
    // Nothing.
    if (!m_context.prompter.confirm(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Are you sure to delete?"))))
        return DeleteOutcome::Nothing;
    if (hasBlockingChildren) {
        m_context.prompter.warn(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Please,Delete child node first.")));
        return DeleteOutcome::Nothing;
    }
    if (node.kind == Kind::Root)
        return DeleteOutcome::Nothing;

    const CurrentTarget target = node.target();
    // The section is written through before any command goes to the gear. A declined second
    // question still removes the section.
    store.writeThrough(ProjectFile::Db, node.fullKey());
    switch (node.kind) {
    case Kind::Gear:
        // The second question only decides whether DeleteGear goes to the gear's address. The
        // local gear record is marked absent either way, and the gateway's gear list must be
        // refilled.
        if (m_context.prompter.confirm(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Delete device address at the same time?"))))
            m_commands.send(target, DirectCommands::Command::DeleteGear);
        data.gear(node.gateway, node.address).present = false;
        return DeleteOutcome::RemoveNodeAndRefreshGateway;
    case Kind::Group:
        if (m_context.prompter.confirm(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Delete group at the same time?"))))
            m_commands.send(target, DirectCommands::Command::RemoveFromGroup, node.group);
        data.group(node.gateway, node.group).present = false;
        return DeleteOutcome::RemoveNode;
    case Kind::Gateway: {
        GatewayRecord &gw = data.gateway(node.gateway);
        gw.present = false;
        // A gateway gets no command: only its record is marked absent and its tree item pointer
        // cleared.
        gw.treeItem = nullptr;
        return DeleteOutcome::RemoveNode;
    }
    default: return DeleteOutcome::Nothing;
    }
}

std::optional<int> DeviceTree::addGroup(int gateway)
{
    ProjectStore &store = m_context.store;
    // Takes the first group without a section. With groups 0, 1 and 3 present, it writes group 2
    // with NAME "Group2" and returns 2. The loop stops at GatewayRecord::kGroups, and only the
    // warning text names sixteen.
    for (int g = 0; g < GatewayRecord::kGroups; ++g) {
        const QString section = ProjectData::groupSection(gateway, g);
        if (store.readSection(ProjectFile::Db, section))
            continue;
        store.writeThrough(ProjectFile::Db, section, QStringLiteral("NAME"), QStringLiteral("Group%1").arg(g));
        return g;
    }
    m_context.prompter.warn(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Failure,Allowed only 16 group.")));
    return std::nullopt;
}

}  // namespace lumaro
