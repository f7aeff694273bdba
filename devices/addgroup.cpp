/*
 * Drives one group of one gateway. At construction it takes the link's requester slot for this
 * dialog, stops the status poll and sorts the gateway's stored gear into members and others by
 * their GROUP<n> key. add() and remove() send one DALI group command at a time through send().
 * onAnswer() moves the gear between the two lists only on a write acknowledgement, while
 * onTimeout() or the tick() guard end the wait otherwise. accept() or close() end in finish(),
 * which stores the name, rebuilds the member bitmap from the members list and gives the link and
 * poll back through release().
 */
#include "addgroup.h"

#include "dalicommand.h"
#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "namecheck.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "statuspoll.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CAddGroup", text);
}

QString groupKeyName(int group)
{
    return QStringLiteral("GROUP%1").arg(group);
}
}  // namespace

AddGroup::AddGroup(DeviceContext &context, int gateway, int group, QObject *parent)
    : QObject(parent), m_ctx(context), m_gateway(gateway), m_group(group)
{
    // Registered before any send(); release() undoes both this and the disabled poll, and acts
    // only once.
    m_ctx.link.registerRequester(requester::AddGroup, this);
    m_ctx.poll.setEnabled(false);
    // m_storedName keeps what the project holds, so groupChanged() can still report it when
    // close() drops an unstorable name.
    m_storedName = m_ctx.store.read(ProjectFile::Db, ProjectData::groupSection(m_gateway, m_group), QStringLiteral("NAME"));
    m_name = m_storedName;
    fill();
}

AddGroup::~AddGroup()
{
    release();
}

QString AddGroup::title() const
{
    return translated(QT_TRANSLATE_NOOP("CAddGroup", "Edit Group"));
}

QString AddGroup::groupKey() const
{
    return QStringLiteral("G%1").arg(m_group);
}

QString AddGroup::groupListTitle() const
{
    return translated(QT_TRANSLATE_NOOP("CAddGroup", "Group")) + QString::number(m_group);
}

void AddGroup::fill()
{
    m_others.clear();
    m_members.clear();
    // Ascending addresses keep both lists sorted, which onAnswer() relies on when it reinserts a
    // gear.
    for (int a = protocol::target::FirstShortAddress; a <= protocol::target::LastShortAddress; ++a) {
        const QString section = ProjectData::gearSection(m_gateway, a);
        // Addresses without a section in the project are not gear of this gateway and appear in
        // neither list.
        if (!m_ctx.store.readSection(ProjectFile::Db, section))
            continue;
        Gear gear{a, section, m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("NAME"))};
        // Only the exact text TRUE counts as membership; a missing or other value puts the gear on
        // the left.
        if (m_ctx.store.read(ProjectFile::Db, section, groupKeyName(m_group)) == QLatin1String("TRUE"))
            m_members.append(gear);
        else
            m_others.append(gear);
    }
}

void AddGroup::add(int row)
{
    send(row, true);
}

void AddGroup::remove(int row)
{
    send(row, false);
}

void AddGroup::send(int row, bool adding)
{
    // One request at a time, and none after finish(): a second click while waiting is ignored.
    if (m_awaited || m_closed)
        return;
    const QList<Gear> &list = adding ? m_others : m_members;
    if (row < 0 || row >= list.size()) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CAddGroup", "Please select one slave.")));
        return;
    }
    const Gear gear = list.at(row);
    // The DALI command goes as the value written to the gear's DALI command register on the
    // gateway.
    const uint8_t command = adding ? dali::cmd::addToGroup(m_group) : dali::cmd::removeFromGroup(m_group);
    const QByteArray request = Frame::writeRegister(uint8_t(m_gateway),
                                                    protocol::reg::make(uint8_t(gear.address), protocol::item::DaliCommand),
                                                    command);
    const QString description = adding
        ? translated(QT_TRANSLATE_NOOP("CAddGroup", "Add ")) + gear.id + translated(QT_TRANSLATE_NOOP("CAddGroup", " to ")) + groupKey() + QStringLiteral(" ... ")
        : translated(QT_TRANSLATE_NOOP("CAddGroup", "Remove ")) + gear.id + translated(QT_TRANSLATE_NOOP("CAddGroup", " from ")) + groupKey() + QStringLiteral(" ... ");
    const int wait = m_ctx.settings.comTimeout;
    // A request the link turns away (port closed, ring full) leaves the buttons enabled: nothing
    // is waited for.
    if (m_ctx.link.sendWithNotice(requester::AddGroup, adding ? AddTag : RemoveTag, request, wait, description)
        != GatewayLink::SendResult::Queued)
        return;
    // Set only once the link queued the request, so a refused request leaves areButtonsEnabled()
    // true.
    m_awaited = Move{gear, adding};
    // One request of another window may be ahead of this one; a request the link dropped unsent
    // (its port was closed) is given up after that.
    m_guardTicks = (2 * wait + kAnswerMarginMs + kTickMs - 1) / kTickMs + 1;
    emit changed();
}

void AddGroup::onAnswer(int tag, const Frame &answer)
{
    // An answer whose tag does not match the awaited direction is not for this request and is
    // dropped.
    if (!m_awaited || (tag == AddTag) != m_awaited->adding)
        return;
    // Copied first because endRequest() empties m_awaited.
    const Move move = *m_awaited;
    endRequest();
    if (answer.address() == m_gateway && answer.function() == protocol::function::WriteRegister) {
        QList<Gear> &from = move.adding ? m_others : m_members;
        QList<Gear> &to = move.adding ? m_members : m_others;
        // The gear goes before the first one with a higher address: moving A5 into [A2, A9] gives
        // [A2, A5, A9], and an empty or all-lower list appends it.
        from.removeIf([&](const Gear &g) { return g.address == move.gear.address; });
        const auto at = std::find_if(to.begin(), to.end(), [&](const Gear &g) { return g.address > move.gear.address; });
        to.insert(at, move.gear);
        // Only a confirmed command changes the gear's GROUP key, written at once under the gear's
        // own section.
        m_ctx.store.writeThrough(ProjectFile::Db, move.gear.id, groupKeyName(m_group),
                                 move.adding ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        logResult(translated(QT_TRANSLATE_NOOP("CAddGroup", "OK.\r\n")));
        emit changed();
        return;
    }
    emit changed();
    // A read answer from the gateway ends the wait without a log line or warning; any other answer
    // is a failure.
    if (answer.address() == m_gateway && answer.function() == protocol::function::ReadRegisters)
        return;
    logResult(translated(QT_TRANSLATE_NOOP("CAddGroup", "Response error, failure.\r\n")));
    m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CAddGroup", "Response error, failure")));
}

void AddGroup::onTimeout(int tag)
{
    if (!m_awaited || (tag == AddTag) != m_awaited->adding)
        return;
    endRequest();
    emit changed();
    logResult(translated(QT_TRANSLATE_NOOP("CAddGroup", "Time-out, failure.\r\n")));
    m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CAddGroup", "Response time-out,failure.")));
}

void AddGroup::tick()
{
    // The guard fires with the tag of the awaited direction so that onTimeout() accepts it.
    if (m_awaited && --m_guardTicks <= 0)
        onTimeout(m_awaited->adding ? AddTag : RemoveTag);
}

void AddGroup::endRequest()
{
    m_awaited.reset();
    m_guardTicks = 0;
}

bool AddGroup::accept()
{
    if (m_closed)
        return true;
    // A refused name keeps the dialog open and the group untouched.
    if (!acceptName(m_name, m_ctx.prompter))
        return false;
    finish(true);
    return true;
}

void AddGroup::close()
{
    if (!m_closed)
        finish(nameProblem(m_name) == NameProblem::None);
}

void AddGroup::finish(bool storeName)
{
    m_closed = true;
    // Ends any wait so that a late answer finds nothing awaited.
    endRequest();
    if (storeName) {
        m_ctx.store.writeThrough(ProjectFile::Db, ProjectData::groupSection(m_gateway, m_group), QStringLiteral("NAME"), m_name);
        m_storedName = m_name;
    }
    // The member bitmap follows the GROUP keys, as a rebuild of the project would set it.
    GroupRecord &record = m_ctx.data.group(m_gateway, m_group);
    // Cleared and refilled from the members list, so the bitmap matches what the gear confirmed.
    record.members.fill(0);
    for (const Gear &g : m_members)
        record.setMember(g.address, true);
    release();
    // Reports m_storedName, which is still the old name when close() dropped the edited one.
    emit groupChanged(m_gateway, m_group, m_storedName);
    emit finished();
}

void AddGroup::logResult(const QString &text)
{
    m_ctx.log.appendPending(text);
    m_ctx.log.writePending();
}

void AddGroup::release()
{
    // Only the first call acts, since finish() and the destructor both call it.
    if (m_released)
        return;
    m_released = true;
    m_ctx.link.unregisterRequester(requester::AddGroup);
    m_ctx.poll.setEnabled(true);
}

}  // namespace lumaro
