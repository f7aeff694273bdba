/*
 * Shows the project as a device tree and turns selections and menu choices into DeviceTree logic
 * calls or signals for other windows. build and refreshGateway let ProjectData::rebuild call back
 * into onGateway, onGroup, onGroupMember, onGearFolder and onGear, which hang new items under the
 * handles in m_gateways, m_groups and m_folders; the expand and timing folders are read from the
 * project store directly. Each item carries its node packed into one integer under NodeRole, which
 * nodeOf unpacks. m_building is set around rebuilds and programmatic selections so
 * selectionChanged does not pass them to the logic; runSelectionChange does so afterwards where
 * needed.
 */
#include "cmytreectrldevice.h"

#include "ctestadressing.h"
#include "devicecontext.h"
#include "gatewayrecord.h"
#include "projectdata.h"
#include "projectstore.h"
#include "softwaresettings.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

namespace lumaro {

using Kind = DeviceNode::Kind;
using Command = DirectCommands::Command;

namespace {
// Width of a gateway's slice in the m_groups key, gateway * kGroupsPerGateway + group.
constexpr int kGroupsPerGateway = GatewayRecord::kGroups;
// Value of the language setting for which addListMenu also carries the gateway commands.
constexpr int kChineseLanguage = 1;

QString translated(const char *source)
{
    return QCoreApplication::translate("CMyTreeCtrlDevice", source);
}

// Menu texts keep the "%d" of their source text, and so do their translations.
QString numbered(const char *source, int n)
{
    // Replaces every "%d" in the translated text: "Scene %d Store" with n = 3 gives "Scene 3
    // Store".
    return translated(source).replace(QLatin1String("%d"), QString::number(n));
}
}  // namespace

CMyTreeCtrlDevice::CMyTreeCtrlDevice(DeviceContext &context, QWidget *parent)
    : QTreeWidget(parent), m_context(context), m_logic(context)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);

    // The restore timer ticks DirectCommands only while they report tickingNeeded as true, and
    // stops as soon as they report false.
    m_restoreTimer = new QTimer(this);
    m_restoreTimer->setInterval(DirectCommands::kTickMs);
    connect(m_restoreTimer, &QTimer::timeout, &m_logic.commands(), &DirectCommands::tick);
    connect(&m_logic.commands(), &DirectCommands::tickingNeeded, this, [this](bool needed) {
        needed ? m_restoreTimer->start() : m_restoreTimer->stop();
    });

    connect(&m_logic, &DeviceTree::currentTargetChanged, this, &CMyTreeCtrlDevice::currentTargetChanged);
    connect(&m_logic, &DeviceTree::viewRequested, this, &CMyTreeCtrlDevice::viewRequested);
    connect(&m_logic, &DeviceTree::statusTextsChanged, this, &CMyTreeCtrlDevice::statusTextsChanged);
    connect(&m_logic, &DeviceTree::selectionDelayStopRequested, this,
            &CMyTreeCtrlDevice::selectionDelayStopRequested);
    connect(&m_logic, &DeviceTree::selectionDelayStartRequested, this,
            &CMyTreeCtrlDevice::selectionDelayStartRequested);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { selectionChanged(current); });
    // Only a double-click on the current item dims; the selection change has then already reached
    // the logic, so its current target is the clicked node's.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item == currentItem())
            dimSelected();
    });
}

// Timing and expand folder nodes have no dimming target and do nothing; the root uses the target's
// own label as the window's name, every other node its displayName.
void CMyTreeCtrlDevice::dimSelected()
{
    const DeviceNode node = selectedNode();
    switch (node.kind) {
    case Kind::TimingFolder:
    case Kind::TimingTable:
    case Kind::TimeControl:
    case Kind::ExpandFolder:
        return;
    // On an extended group the command adds members through the group's view.
    case Kind::ExtendGroup:
        emit requestExtendGroupAdd();
        return;
    default:
        break;
    }
    const CurrentTarget &target = m_logic.currentTarget();
    emit requestDimming(target, node.kind == Kind::Root ? target.label : node.displayName());
}

CMyTreeCtrlDevice::~CMyTreeCtrlDevice()
{
    // The project data must not keep handles of items that die with the tree.
    for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g)
        m_context.data.gateway(g).treeItem = nullptr;
}

// What a node stands for, packed into one item role: one data entry per node keeps the build
// of a large tree cheap. Group and address are stored plus one so that -1 packs as 0.
namespace {
// Field widths: kind in 4 bits, gateway in 5 (0 to 31), group plus one in 5, address plus one in
// the bits above.
constexpr int kKindBits = 4;
constexpr int kGatewayBits = 5;
constexpr int kGroupBits = 5;

// Example: a kind of value 2, gateway 3, group 0 and address 5 pack as 2 | 3 << 4 | 1 << 9 | 6 <<
// 14 = 2 + 48 + 512 + 98304 = 98866.
int pack(Kind kind, int gateway, int group, int address)
{
    return int(kind) | gateway << kKindBits | (group + 1) << (kKindBits + kGatewayBits)
        | (address + 1) << (kKindBits + kGatewayBits + kGroupBits);
}
}  // namespace

QTreeWidgetItem *CMyTreeCtrlDevice::makeItem(Kind kind, const QString &label, int gateway,
                                             int group, int address) const
{
    auto *item = new QTreeWidgetItem(QStringList{label});
    item->setData(0, NodeRole, pack(kind, gateway, group, address));
    return item;
}

DeviceNode CMyTreeCtrlDevice::nodeOf(const QTreeWidgetItem *item) const
{
    DeviceNode node;
    // A null item gives a default DeviceNode.
    if (!item)
        return node;
    const int packed = item->data(0, NodeRole).toInt();
    // Extracts `bits` bits starting at bit `shift`; the group and address fields are decremented
    // again, so a stored 0 reads back as -1.
    auto field = [packed](int shift, int bits) { return (packed >> shift) & ((1 << bits) - 1); };
    node.kind = Kind(field(0, kKindBits));
    node.gateway = field(kKindBits, kGatewayBits);
    node.group = field(kKindBits + kGatewayBits, kGroupBits) - 1;
    // The address is read from the 7 bits above the group field.
    node.address = field(kKindBits + kGatewayBits + kGroupBits, 7) - 1;
    node.label = item->text(0);
    return node;
}

DeviceNode CMyTreeCtrlDevice::selectedNode() const
{
    return nodeOf(currentItem());
}

// The placeholder is added at most once at the top and packed as a root with no group or address;
// selectionChanged and contextMenuEvent ignore it, and build's clear() removes it.
void CMyTreeCtrlDevice::showLoading()
{
    if (m_loading)
        return;
    m_loading = new QTreeWidgetItem(QStringList{translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Loading,Please wait..."))});
    m_loading->setData(0, NodeRole, pack(Kind::Root, 0, -1, -1));
    insertTopLevelItem(0, m_loading);
}

void CMyTreeCtrlDevice::build()
{
    m_building = true;
    // Items are built detached and inserted at the end: a tree of seventeen thousand nodes
    // would otherwise update its model once per node.
    clear();
    m_loading = nullptr;
    m_gateways.clear();
    m_groups.clear();
    m_folders.clear();
    // With m_refreshing at 0, onGateway creates a new item for each gateway.
    m_refreshing = 0;
    m_root = makeItem(Kind::Root, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Devices")));
    // The rebuild calls back into the on* methods, which fill m_root with gateways, groups,
    // members, gear folders and gear.
    m_context.data.rebuild(m_context.store, this);
    m_expandFolder = buildExpandFolder();
    m_timingFolder = buildTimingFolder();
    insertTopLevelItems(0, {m_root, m_expandFolder, m_timingFolder});
    m_root->setExpanded(true);
    setCurrentItem(m_root);
    // Group and folder handles serve only while rebuild runs; dropping them keeps no pointers to
    // items that a later refresh deletes.
    m_groups.clear();
    m_folders.clear();
    m_building = false;
    // The setCurrentItem above was hidden from the logic by m_building, so the target is reset and
    // the root's selection is run now.
    m_logic.resetTarget();
    runSelectionChange();
}

// Rebuilds one gateway's children; with m_refreshing set to it, onGateway only restores the other
// gateways' treeItem handles, and the other callbacks add children only where accepts(gateway)
// holds.
void CMyTreeCtrlDevice::refreshGateway(int gateway)
{
    QTreeWidgetItem *item = m_gateways.value(gateway);
    if (!item)
        return;
    m_building = true;
    const DeviceNode selected = selectedNode();
    // True when the current item is the gateway or any node below it, found by walking up the
    // parents.
    const bool selectedInside = [&] {
        for (QTreeWidgetItem *i = currentItem(); i; i = i->parent())
            if (i == item)
                return true;
        return false;
    }();
    // The selection moves to the gateway before its children are deleted, so the current item is
    // never one that is about to be freed.
    if (selectedInside)
        setCurrentItem(item);
    const bool expanded = item->isExpanded();
    qDeleteAll(item->takeChildren());
    m_refreshing = gateway;
    m_context.data.rebuild(m_context.store, this);
    m_refreshing = 0;
    m_groups.clear();
    m_folders.clear();
    item->setExpanded(expanded);
    // A node that the rebuild kept (a gear just edited, a group) stays selected and in view; the
    // current target is the same node's. A node that is gone leaves its gateway selected.
    if (selectedInside && selected.kind != Kind::Gateway) {
        // Breadth-first search of the rebuilt subtree for a node of the same kind, group and
        // address; the gateway is given by the subtree.
        QList<QTreeWidgetItem *> pending{item};
        while (!pending.isEmpty()) {
            QTreeWidgetItem *i = pending.takeFirst();
            const DeviceNode node = nodeOf(i);
            if (node.kind == selected.kind && node.group == selected.group && node.address == selected.address) {
                for (QTreeWidgetItem *p = i->parent(); p; p = p->parent())
                    p->setExpanded(true);
                setCurrentItem(i);
                break;
            }
            for (int c = 0; c < i->childCount(); ++c)
                pending.append(i->child(c));
        }
    }
    m_building = false;
}

// Labels holding '#' keep the key after it: name "Hall" and key K give "Hall#K"; other labels
// become the bare name.
void CMyTreeCtrlDevice::relabelSelected(const QString &name)
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    const QString key = nodeOf(item).key();
    item->setText(0, item->text(0).contains(u'#') ? name + u'#' + key : name);
}

void CMyTreeCtrlDevice::rebuildGroupMembers(int gateway, int group)
{
    QTreeWidgetItem *gatewayItem = m_gateways.value(gateway);
    if (!gatewayItem)
        return;
    QTreeWidgetItem *groupItem = nullptr;
    // The group is looked for among the gateway's direct children only.
    for (int i = 0; i < gatewayItem->childCount() && !groupItem; ++i) {
        const DeviceNode node = nodeOf(gatewayItem->child(i));
        if (node.kind == Kind::Group && node.group == group)
            groupItem = gatewayItem->child(i);
    }
    if (!groupItem)
        return;
    m_building = true;
    // When a member of this group is current, the group becomes current before its children are
    // deleted; when the group itself is current, nothing changes.
    for (QTreeWidgetItem *i = currentItem(); i; i = i->parent()) {
        if (i == groupItem && i != currentItem()) {
            // A member node that is about to go: the group itself stays selected.
            setCurrentItem(groupItem);
            break;
        }
    }
    qDeleteAll(groupItem->takeChildren());
    const ProjectStore &store = m_context.store;
    // A gear is a member when its section holds exactly "TRUE" under this key, e.g. "GROUP4" for
    // group 4; missing sections are skipped.
    const QString key = QStringLiteral("GROUP%1").arg(group);
    QList<QTreeWidgetItem *> members;
    for (int a = protocol::target::FirstShortAddress; a <= protocol::target::LastShortAddress; ++a) {
        const QString section = ProjectData::gearSection(gateway, a);
        if (!store.readSection(ProjectFile::Db, section) || store.read(ProjectFile::Db, section, key) != QLatin1String("TRUE"))
            continue;
        const QString name = store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
        // Member labels are the gear's name, "#A" and its short address, e.g. "Lamp#A12".
        members.append(makeItem(Kind::Member, name + QStringLiteral("#A") + QString::number(a), gateway, group, a));
    }
    groupItem->addChildren(members);
    groupItem->setExpanded(true);
    m_building = false;
}

// Breadth-first over all top-level trees; member nodes never match, so a key shared with a group
// membership finds the gear's own node.
QTreeWidgetItem *CMyTreeCtrlDevice::findItem(const QString &fullKey) const
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        const DeviceNode node = nodeOf(item);
        if (node.fullKey() == fullKey && node.kind != Kind::Member)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return nullptr;
}

// Counts every item, top-level ones included, using the list as a stack.
int CMyTreeCtrlDevice::nodeCount() const
{
    int count = 0;
    QList<const QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        const QTreeWidgetItem *item = pending.takeLast();
        ++count;
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return count;
}

void CMyTreeCtrlDevice::onGateway(int gateway, const QString &label)
{
    // A nonzero m_refreshing means only one gateway's children are being rebuilt; its item and the
    // others' stay in place.
    if (m_refreshing) {
        // A refresh keeps the other gateways' nodes; the rebuild forgot their handles.
        if (QTreeWidgetItem *item = m_gateways.value(gateway))
            m_context.data.gateway(gateway).treeItem = item;
        return;
    }
    QTreeWidgetItem *item = makeItem(Kind::Gateway, label, gateway);
    m_root->addChild(item);
    m_gateways.insert(gateway, item);
    m_context.data.gateway(gateway).treeItem = item;
}

// Groups hang under the gateway item created first by onGateway; calls for an unknown gateway or
// one that accepts rejects are dropped.
void CMyTreeCtrlDevice::onGroup(int gateway, int group, const QString &label)
{
    QTreeWidgetItem *parent = m_gateways.value(gateway);
    if (!accepts(gateway) || !parent)
        return;
    QTreeWidgetItem *item = makeItem(Kind::Group, label, gateway, group);
    parent->addChild(item);
    m_groups.insert(gateway * kGroupsPerGateway + group, item);
}

void CMyTreeCtrlDevice::onGroupMember(int gateway, int group, int shortAddress, const QString &label)
{
    // A member finds its group by the same gateway * kGroupsPerGateway + group key, so members
    // must arrive after their group.
    QTreeWidgetItem *parent = m_groups.value(gateway * kGroupsPerGateway + group);
    if (!accepts(gateway) || !parent)
        return;
    parent->addChild(makeItem(Kind::Member, label, gateway, group, shortAddress));
}

void CMyTreeCtrlDevice::onGearFolder(int gateway, const QString &label)
{
    QTreeWidgetItem *parent = m_gateways.value(gateway);
    if (!accepts(gateway) || !parent)
        return;
    QTreeWidgetItem *item = makeItem(Kind::GearFolder, label, gateway);
    parent->addChild(item);
    // One gear folder per gateway; onGear looks it up here, so the folder must arrive before its
    // gear.
    m_folders.insert(gateway, item);
}

void CMyTreeCtrlDevice::onGear(int gateway, int shortAddress, const QString &label)
{
    QTreeWidgetItem *parent = m_folders.value(gateway);
    if (!accepts(gateway) || !parent)
        return;
    // Gear nodes belong to no group and are packed with group -1.
    parent->addChild(makeItem(Kind::Gear, label, gateway, -1, shortAddress));
}

// Only existing sections E0 up to E(kExpandGroupLimit - 1) give a child, labelled name + "#E" +
// number, e.g. "Hall#E3".
QTreeWidgetItem *CMyTreeCtrlDevice::buildExpandFolder()
{
    const ProjectStore &store = m_context.store;
    QTreeWidgetItem *folder = makeItem(Kind::ExpandFolder, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "ExpandControl")));
    QList<QTreeWidgetItem *> children;
    for (int i = 0; i < ProjectStore::kExpandGroupLimit; ++i) {
        const QString section = QStringLiteral("E%1").arg(i);
        if (!store.readSection(ProjectFile::Db, section))
            continue;
        const QString name = store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
        children.append(makeItem(Kind::ExtendGroup, name + u'#' + section));
    }
    folder->addChildren(children);
    return folder;
}

void CMyTreeCtrlDevice::addSequence()
{
    // The folder is rebuilt only when the store reports a new sequence.
    if (m_context.store.createSequence(m_context.prompter))
        rebuildTimingFolder();
}

// Replaces the timing folder at the same top-level position; if the selection was the folder or
// one of its children, the child with the same text is reselected, or else the folder.
void CMyTreeCtrlDevice::rebuildTimingFolder()
{
    if (!m_timingFolder)
        return;
    m_building = true;
    const int index = indexOfTopLevelItem(m_timingFolder);
    const bool selectedInside = currentItem() && (currentItem() == m_timingFolder || currentItem()->parent() == m_timingFolder);
    const QString selectedText = currentItem() ? currentItem()->text(0) : QString();
    delete takeTopLevelItem(index);
    m_timingFolder = buildTimingFolder();
    insertTopLevelItem(index, m_timingFolder);
    m_timingFolder->setExpanded(true);
    QTreeWidgetItem *select = m_timingFolder;
    for (int i = 0; i < m_timingFolder->childCount(); ++i)
        if (m_timingFolder->child(i)->text(0) == selectedText)
            select = m_timingFolder->child(i);
    // m_building is cleared before setCurrentItem, so the reselection does reach the logic.
    m_building = false;
    if (selectedInside)
        setCurrentItem(select);
}

void CMyTreeCtrlDevice::addExpandGroup()
{
    if (m_context.store.createExpandGroup(m_context.prompter))
        rebuildExpandFolder();
}

// Works as rebuildTimingFolder does, on the expand folder.
void CMyTreeCtrlDevice::rebuildExpandFolder()
{
    if (!m_expandFolder)
        return;
    m_building = true;
    const int index = indexOfTopLevelItem(m_expandFolder);
    const bool selectedInside = currentItem() && (currentItem() == m_expandFolder || currentItem()->parent() == m_expandFolder);
    const QString selectedText = currentItem() ? currentItem()->text(0) : QString();
    delete takeTopLevelItem(index);
    m_expandFolder = buildExpandFolder();
    insertTopLevelItem(index, m_expandFolder);
    m_expandFolder->setExpanded(true);
    QTreeWidgetItem *select = m_expandFolder;
    for (int i = 0; i < m_expandFolder->childCount(); ++i)
        if (m_expandFolder->child(i)->text(0) == selectedText)
            select = m_expandFolder->child(i);
    m_building = false;
    if (selectedInside)
        setCurrentItem(select);
}

// "PC Time Control" and the T0 table always come first, T0 named from SEQ/T0NAME or "Timer" when
// that is empty, e.g. "Timer#T0"; then every existing section S0 to S(kSequenceLimit - 1).
QTreeWidgetItem *CMyTreeCtrlDevice::buildTimingFolder()
{
    const ProjectStore &store = m_context.store;
    QTreeWidgetItem *folder = makeItem(Kind::TimingFolder, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "TimingControl")));
    QString timer = store.read(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("T0NAME"));
    if (timer.isEmpty())
        timer = QStringLiteral("Timer");
    QList<QTreeWidgetItem *> children{
        makeItem(Kind::TimeControl, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "PC Time Control"))),
        makeItem(Kind::TimingTable, timer + QStringLiteral("#T0"))};
    for (int i = 0; i < ProjectStore::kSequenceLimit; ++i) {
        const QString section = QStringLiteral("S%1").arg(i);
        if (!store.readSection(ProjectFile::Db, section))
            continue;
        const QString name = store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
        children.append(makeItem(Kind::TimingTable, name + u'#' + section));
    }
    folder->addChildren(children);
    return folder;
}

void CMyTreeCtrlDevice::selectionChanged(QTreeWidgetItem *current)
{
    // Selections made during a rebuild, cleared selections and the loading placeholder are not
    // passed to the logic.
    if (m_building || !current || current == m_loading)
        return;
    runSelectionChange();
}

void CMyTreeCtrlDevice::runSelectionChange()
{
    if (currentItem())
        m_logic.select(selectedNode());
}

void CMyTreeCtrlDevice::contextMenuEvent(QContextMenuEvent *event)
{
    // The event position is in widget coordinates and itemAt wants viewport ones; a click on empty
    // space or on the placeholder opens no menu.
    QTreeWidgetItem *item = itemAt(viewport()->mapFrom(this, event->pos()));
    if (!item || item == m_loading)
        return;
    // The node under the mouse becomes current first, so the menu is built for it and its actions
    // act on it.
    if (item != currentItem())
        setCurrentItem(item);
    QMenu *menu = createContextMenu(this);
    // popup does not block; the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu *CMyTreeCtrlDevice::createContextMenu(QWidget *parent)
{
    const DeviceNode node = selectedNode();
    auto *menu = new QMenu(parent);
    // DeviceTree::menuFor decides which of the five menus a node gets.
    switch (DeviceTree::menuFor(node)) {
    case DeviceTree::Menu::ExtendGroupAdd:
        menu->setObjectName(QStringLiteral("ExtendGroupAdd"));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add Expand Control")), this,
                        &CMyTreeCtrlDevice::addExpandGroup);
        break;
    case DeviceTree::Menu::Seq: {
        menu->setObjectName(QStringLiteral("SEQ"));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Edit...")), this, [this, node] {
            emit requestRenameTable(node.key());
        })->setEnabled(m_logic.isEnabled(DeviceTree::Action::SeqEdit, node));
        QAction *del = menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Delete")), this, &CMyTreeCtrlDevice::deleteSelected);
        del->setEnabled(m_logic.isEnabled(DeviceTree::Action::SeqDelete, node));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add &Sequence")), this, &CMyTreeCtrlDevice::addSequence)
            ->setEnabled(m_logic.isEnabled(DeviceTree::Action::SeqAddSequence, node));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Send To...")), this, &CMyTreeCtrlDevice::requestSendTo);
        break;
    }
    case DeviceTree::Menu::ExtendGroup: {
        menu->setObjectName(QStringLiteral("ExtendGroup"));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Edit...")), this,
                        [this, node] { emit requestRenameExtendGroup(node.key()); });
        QAction *del = menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Delete")), this, &CMyTreeCtrlDevice::deleteSelected);
        del->setEnabled(m_logic.isEnabled(DeviceTree::Action::ExtendGroupDelete, node));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add Device...")), this,
                        &CMyTreeCtrlDevice::requestExtendGroupAdd);
        QMenu *store = menu->addMenu(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Store Actual Level As Scene")));
        QMenu *remove = menu->addMenu(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Remove From Scene")));
        // Scene entries run from 0 to SceneCount - 1.
        for (int n = 0; n < protocol::target::SceneCount; ++n) {
            store->addAction(numbered(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Scene %d Store"), n), this,
                             [this, n] { emit requestExtendGroupStoreScene(n); });
            remove->addAction(numbered(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Scene %d Remove"), n), this,
                              [this, n] { emit requestExtendGroupRemoveScene(n); });
        }
        break;
    }
    case DeviceTree::Menu::Gateway: addGatewayMenu(menu, node); break;
    case DeviceTree::Menu::ListMenu: addListMenu(menu, node); break;
    }
    return menu;
}

// Adds a submenu with one entry per scene; the target is read when an entry fires, not when the
// menu is built.
void CMyTreeCtrlDevice::addSceneMenu(QMenu *menu, const QString &title, const char *itemText,
                                     Command command)
{
    QMenu *scenes = menu->addMenu(title);
    for (int n = 0; n < protocol::target::SceneCount; ++n) {
        scenes->addAction(numbered(itemText, n), this, [this, command, n] {
            m_logic.commands().send(m_logic.currentTarget(), command, n);
        });
    }
}

void CMyTreeCtrlDevice::addListMenu(QMenu *menu, const DeviceNode &node)
{
    using A = DeviceTree::Action;
    menu->setObjectName(QStringLiteral("ListMenu"));
    // Edit opens the gear dialog of a gear and the group dialog of a group.
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Edit ...")), this, [this, node] {
        if (node.kind == Kind::Gear)
            emit requestEditGear(node.fullKey());
        else if (node.kind == Kind::Group)
            emit requestEditGroup(node.gateway, node.group);
    })->setEnabled(m_logic.isEnabled(A::Edit, node) && (node.kind == Kind::Gear || node.kind == Kind::Group));
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Delete")), this, &CMyTreeCtrlDevice::deleteSelected)
        ->setEnabled(m_logic.isEnabled(A::Delete, node));
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add Gatewa&y ...")), this, &CMyTreeCtrlDevice::requestAddGateway)
        ->setEnabled(m_logic.isEnabled(A::AddGateway, node));
    if (m_context.settings.language == kChineseLanguage) {
        // The Chinese menu carries the gateway commands here as well; they act on gateway
        // nodes only, which have their own menu.
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Scan Slave Gear ...")), this, &CMyTreeCtrlDevice::scanSelected)
            ->setEnabled(m_logic.isEnabled(A::ScanSlave, node));
        menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add &Group")), this, &CMyTreeCtrlDevice::addGroupToSelected)
            ->setEnabled(m_logic.isEnabled(A::AddGroup, node));
    }
    menu->addSeparator();
    addSceneMenu(menu, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Store Actual Level As Scene")), QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Scene %d Store"), Command::StoreScene);
    addSceneMenu(menu, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Remove Level From Scene")), QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Scene %d Remove"), Command::RemoveScene);
    menu->addSeparator();
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Di&mming ...")), this, &CMyTreeCtrlDevice::dimSelected);
    // Makes a handler that sends command c to the current target without a scene number.
    auto direct = [this](Command c) { return [this, c] { m_logic.commands().send(m_logic.currentTarget(), c); }; };
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Off")), this, direct(Command::Off));
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Recall M&in Level")), this, direct(Command::RecallMin));
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Recall M&ax Level")), this, direct(Command::RecallMax));
    addSceneMenu(menu, translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Recall Scene")), QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Scene %d"), Command::RecallScene);
    menu->addSeparator();
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Restore factory settings")), this, [this] {
        m_logic.commands().restoreFactory(m_logic.currentTarget());
    })->setEnabled(m_logic.isEnabled(A::RestoreFactory, node));
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Test Addressing")), this, &CMyTreeCtrlDevice::openTestAddressing)
        ->setEnabled(m_logic.isEnabled(A::TestAddressing, node));
    // The gear property sheet of a gear, a group or a gateway's gear folder; on the root the
    // property window of the whole installation.
    const QString itemText = currentItem() ? currentItem()->text(0) : QString();
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Properties ...")), this, [this, node, itemText] {
        if (node.kind == Kind::Root)
            emit requestGateProperties(0, itemText);
        else
            emit requestProperties(node.target());
    })->setEnabled(node.kind == Kind::Root || node.isUnderGateway());
}

void CMyTreeCtrlDevice::addGatewayMenu(QMenu *menu, const DeviceNode &node)
{
    menu->setObjectName(QStringLiteral("Gateway"));
    const int gateway = node.gateway;
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Edit...")), this, [this, gateway] { emit requestEditGateway(gateway); });
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Delete")), this, &CMyTreeCtrlDevice::deleteSelected);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Scan Slave Gear ...")), this, &CMyTreeCtrlDevice::scanSelected);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Add &Group")), this, &CMyTreeCtrlDevice::addGroupToSelected);
    QMenu *off = menu->addMenu(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Turn Off Sequence")));
    QMenu *on = menu->addMenu(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Turn On Sequence")));
    // Sequence entries run from 1 to kSequences, unlike scenes, which start at 0.
    for (int n = 1; n <= DirectCommands::kSequences; ++n) {
        off->addAction(numbered(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Sequence %d Off"), n), this, [this, n] {
            m_logic.commands().sendSequence(m_logic.currentTarget(), n, false);
        });
        on->addAction(numbered(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "Sequence %d On"), n), this, [this, n] {
            m_logic.commands().sendSequence(m_logic.currentTarget(), n, true);
        });
    }
    const QString itemText = currentItem() ? currentItem()->text(0) : QString();
    menu->addAction(translated(QT_TRANSLATE_NOOP("CMyTreeCtrlDevice", "&Properties ...")), this,
                    [this, gateway, itemText] { emit requestGateProperties(gateway, itemText); });
}

// The logic decides from the node and the blocking flag what to delete; on Nothing the tree is
// left as it is.
void CMyTreeCtrlDevice::deleteSelected()
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    const DeviceNode node = nodeOf(item);
    bool blocking = false;
    // Any child other than an empty gear folder blocks: a gateway whose only child is an empty
    // gear folder does not, one with a group does.
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem *child = item->child(i);
        if (nodeOf(child).kind != Kind::GearFolder || child->childCount() > 0)
            blocking = true;
    }
    const DeviceTree::DeleteOutcome outcome = m_logic.deleteNode(node, blocking);
    if (outcome == DeviceTree::DeleteOutcome::Nothing)
        return;
    // m_building hides from the logic the selection change that Qt makes when the current item is
    // deleted.
    m_building = true;
    delete item;
    if (node.kind == Kind::Gateway)
        m_gateways.remove(node.gateway);
    m_building = false;
    if (outcome == DeviceTree::DeleteOutcome::RemoveNodeAndRefreshGateway) {
        // The gateway of the deleted gear is selected next, not whichever node took its place.
        if (QTreeWidgetItem *gatewayItem = m_gateways.value(node.gateway)) {
            m_building = true;
            setCurrentItem(gatewayItem);
            m_building = false;
        }
        refreshGateway(node.gateway);
        emit gearListRefillRequested(node.gateway);
    }
    // Whatever node is current now is passed to the logic, since the changes above were hidden
    // from it.
    runSelectionChange();
}

void CMyTreeCtrlDevice::addGroupToSelected()
{
    const DeviceNode node = selectedNode();
    // Groups are added only on a gateway node.
    if (node.kind != Kind::Gateway)
        return;
    // The gateway's subtree is rebuilt only when the logic added a group.
    if (m_logic.addGroup(node.gateway))
        refreshGateway(node.gateway);
}

void CMyTreeCtrlDevice::scanSelected()
{
    const DeviceNode node = selectedNode();
    // requestScanSlave is emitted only when the logic confirms the scan window for this node.
    if (m_logic.confirmScanWindow(node))
        emit requestScanSlave(node.gateway);
}

void CMyTreeCtrlDevice::openTestAddressing()
{
    const DeviceNode node = selectedNode();
    // The test dialog lives on the stack and exec blocks until it closes.
    CTestAdressing dialog(m_context, m_logic.currentTarget(), node.displayName(), this);
    dialog.exec();
}

}  // namespace lumaro
