#include "addexpand.h"

#include "expandmemberfile.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace lumaro {

namespace {
const QString kName = QStringLiteral("NAME");

QString translated(const char *text)
{
    return QCoreApplication::translate("CAddExpand", text);
}
}  // namespace

int AddExpand::Node::targetCode() const
{
    switch (kind) {
    case Kind::Gateway: return protocol::target::Broadcast;
    case Kind::Group: return protocol::target::group(number);
    case Kind::Gear: return number;
    }
    return protocol::target::Broadcast;
}

AddExpand::AddExpand(ProjectStore &store, Prompter &prompter, LogSink &log, QString groupKey,
                     QString groupLabel, QList<ExpandMember> members, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_prompter(prompter),
      m_log(log),
      m_groupKey(std::move(groupKey)),
      m_groupLabel(std::move(groupLabel)),
      m_members(std::move(members))
{
}

QString AddExpand::title() const
{
    return translated(QT_TRANSLATE_NOOP("CAddExpand", "Add - ")) + m_groupLabel;
}

QString AddExpand::loadingText()
{
    return translated(QT_TRANSLATE_NOOP("CAddExpand", "Loading,Please wait..."));
}

QString AddExpand::memberFilePath() const
{
    return QDir(m_store.expandFolder()).filePath(m_groupKey + QStringLiteral(".epc"));
}

bool AddExpand::isMember(const QString &id) const
{
    return std::any_of(m_members.cbegin(), m_members.cend(),
                       [&id](const ExpandMember &m) { return m.id == id; });
}

void AddExpand::tick()
{
    if (m_filled)
        return;
    m_filled = true;
    auto offer = [this](Node node, const QString &section, const QString &key) {
        node.label = m_store.read(ProjectFile::Db, section, kName) + u'#' + key;
        node.id = section;
        m_nodes.append(node);
    };
    for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g) {
        const QString gateway = ProjectData::gatewaySection(g);
        // A gateway that is a member takes in all its groups and gear: none is offered.
        if (!m_store.readSection(ProjectFile::Db, gateway) || isMember(gateway))
            continue;
        offer({Node::Kind::Gateway, g, -1, {}, {}}, gateway, gateway);
        for (int k = 0; k < GatewayRecord::kGroups; ++k) {
            const QString section = ProjectData::groupSection(g, k);
            if (m_store.readSection(ProjectFile::Db, section) && !isMember(section))
                offer({Node::Kind::Group, g, k, {}, {}}, section, u'G' + QString::number(k));
        }
        for (int a = 0; a < GatewayRecord::kGear; ++a) {
            const QString section = ProjectData::gearSection(g, a);
            if (m_store.readSection(ProjectFile::Db, section) && !isMember(section))
                offer({Node::Kind::Gear, g, a, {}, {}}, section, u'A' + QString::number(a));
        }
    }
    emit filled();
}

AddExpand::Result AddExpand::add(const QString &selectedId)
{
    if (!selectedId.isEmpty() && isMember(selectedId)) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddExpand", "The ID has been added!")));
        return Result::AlreadyMember;
    }
    const auto node = std::find_if(m_nodes.cbegin(), m_nodes.cend(),
                                   [&selectedId](const Node &n) { return n.id == selectedId; });
    if (selectedId.isEmpty() || node == m_nodes.cend()) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddExpand", "Failure,No select device.")));
        return Result::NoSelection;
    }
    if (m_members.size() >= kMemberLimit) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddExpand", "Failure,Allowed only %d devices."))
                            .replace(QLatin1String("%d"), QString::number(kMemberLimit)));
        return Result::Full;
    }
    const Node chosen = *node;
    m_members.append(ExpandMember::fromTarget(chosen.gateway, chosen.targetCode()));
    const QString path = memberFilePath();
    if (!ExpandMemberFile::write(path, m_members))
        m_log.log(translated(QT_TRANSLATE_NOOP("CAddExpand", "Failure,Cannot write %1.\r\n"))
                      .arg(QDir::toNativeSeparators(path)));
    m_nodes.removeIf([&chosen](const Node &n) {
        return n.id == chosen.id || (chosen.kind == Node::Kind::Gateway && n.gateway == chosen.gateway);
    });
    emit nodeRemoved(chosen.id);
    emit membersChanged(m_groupKey, m_members);
    return Result::Added;
}

}  // namespace lumaro
