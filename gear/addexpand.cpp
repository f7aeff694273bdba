/*
 * Builds, once, the list of the project's gateways, groups and gear that are not members of the
 * open extended group, reading them from the project file's Db sections. It then turns a chosen
 * entry into a member of that group. The list lives in m_nodes in tree order. add() asks the group
 * to take the member and tells the user through the prompter why it did not. It then drops what
 * the new member covers from the list and announces the removal with nodeRemoved.
 */
#include "addexpand.h"

#include "expandmember.h"
#include "extendgroup.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "protocol.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
const QString kName = QStringLiteral("NAME");

QString translated(const char *text)
{
    return QCoreApplication::translate("CAddExpand", text);
}
}  // namespace

// The final return is reached only if kind holds none of the three enumerators.
int AddExpand::Node::targetCode() const
{
    switch (kind) {
    case Kind::Gateway: return protocol::target::Broadcast;
    case Kind::Group: return protocol::target::group(number);
    case Kind::Gear: return number;
    }
    return protocol::target::Broadcast;
}

AddExpand::AddExpand(ProjectStore &store, Prompter &prompter, ExtendGroup &group, QObject *parent)
    : QObject(parent), m_store(store), m_prompter(prompter), m_group(group)
{
}

QString AddExpand::title() const
{
    return translated(QT_TRANSLATE_NOOP("CAddExpand", "Add - ")) + m_group.label();
}

QString AddExpand::loadingText()
{
    return translated(QT_TRANSLATE_NOOP("CAddExpand", "Loading,Please wait..."));
}

void AddExpand::tick()
{
    // The flag is set before the scan, so a second call cannot fill the list twice.
    if (m_filled)
        return;
    m_filled = true;
    auto offer = [this](Node node, const QString &section, const QString &key) {
        // The label is the section's NAME value, a '#', and the key: the gateway's own section
        // name, G with the group number, or A with the short address.
        node.label = m_store.read(ProjectFile::Db, section, kName) + u'#' + key;
        node.id = section;
        m_nodes.append(node);
    };
    for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g) {
        const QString gateway = ProjectData::gatewaySection(g);
        // A gateway that is a member takes in all its groups and gear: none is offered.
        if (!m_store.readSection(ProjectFile::Db, gateway) || m_group.containsId(gateway))
            continue;
        offer({Node::Kind::Gateway, g, -1, {}, {}}, gateway, gateway);
        // A gateway that is not a member is offered together with its groups and gear, each of
        // which is left out only when it is a member by itself or missing from the file.
        for (int k = 0; k < GatewayRecord::kGroups; ++k) {
            const QString section = ProjectData::groupSection(g, k);
            if (m_store.readSection(ProjectFile::Db, section) && !m_group.containsId(section))
                offer({Node::Kind::Group, g, k, {}, {}}, section, u'G' + QString::number(k));
        }
        for (int a = 0; a < GatewayRecord::kGear; ++a) {
            const QString section = ProjectData::gearSection(g, a);
            if (m_store.readSection(ProjectFile::Db, section) && !m_group.containsId(section))
                offer({Node::Kind::Gear, g, a, {}, {}}, section, u'A' + QString::number(a));
        }
    }
    emit filled();
}

AddExpand::Result AddExpand::add(const QString &selectedId)
{
    const QString alreadyAdded = translated(QT_TRANSLATE_NOOP("CAddExpand", "The ID has been added!"));
    // Checked before the lookup, so a member's ID gets the "already added" warning even though it
    // is no longer in the list.
    if (!selectedId.isEmpty() && m_group.containsId(selectedId)) {
        m_prompter.warn(alreadyAdded);
        return Result::AlreadyMember;
    }
    const auto node = std::find_if(m_nodes.cbegin(), m_nodes.cend(),
                                   [&selectedId](const Node &n) { return n.id == selectedId; });
    if (selectedId.isEmpty() || node == m_nodes.cend()) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddExpand", "Failure,No select device.")));
        return Result::NoSelection;
    }
    // Copied, because removeIf below changes the list the iterator points into.
    const Node chosen = *node;
    switch (m_group.addMember(ExpandMember::fromTarget(chosen.gateway, chosen.targetCode()))) {
    case ExtendGroup::AddResult::AlreadyMember:
        m_prompter.warn(alreadyAdded);
        return Result::AlreadyMember;
    case ExtendGroup::AddResult::Full:
        // The translated text carries a %d placeholder, which is replaced literally with the
        // member limit.
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddExpand", "Failure,Allowed only %d devices."))
                            .replace(QLatin1String("%d"), QString::number(ExtendGroup::kMaxMembers)));
        return Result::Full;
    case ExtendGroup::AddResult::NotWritten:
        return Result::NotWritten;
    case ExtendGroup::AddResult::Added:
        break;
    }
    // A gateway member covers its whole bus: adding gateway 2 removes its own node and every group
    // and gear node of gateway 2, while a group or gear removes only itself.
    m_nodes.removeIf([&chosen](const Node &n) {
        return n.id == chosen.id || (chosen.kind == Node::Kind::Gateway && n.gateway == chosen.gateway);
    });
    emit nodeRemoved(chosen.id);
    return Result::Added;
}

}  // namespace lumaro
