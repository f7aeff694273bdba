/*
 * Runs one extended group: open() loads its members from the .epc file into rows with a display
 * name and icon, and the rows keep check marks. addMember() and deleteRow() change the list and
 * write the file back. A command builds, through sendToMembers(), one register-write frame per
 * checked member in an ExpandSendBuffer. The window's tick() then hands those frames to the
 * gateway link one at a time. It pauses while the link has queued frames, and onAnswer() or
 * onTimeout() end the pause early.
 */
#include "extendgroup.h"

#include "clock.h"
#include "dalicommand.h"
#include "devicecontext.h"
#include "expandmemberfile.h"
#include "frame.h"
#include "gatewaylink.h"
#include "levelscale.h"
#include "logsink.h"
#include "projectstore.h"
#include "prompter.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <QDir>

namespace lumaro {

namespace {
// Must match the context given to every QT_TRANSLATE_NOOP below, or translate() finds no
// translation.
constexpr const char *kContext = "CExtendGroup";

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// The percentage buttons' levels are those of the percent-to-level table.
constexpr int kPercents[] = {0, 25, 50, 75, 100};
// The value a group writes to the scene removal item (the DALI "mask", no level).
constexpr int kSceneRemoveValue = 0x00FF;
constexpr int kMaxArcLevel = 254;
}  // namespace

ExtendGroup::ExtendGroup(DeviceContext &context, QObject *parent) : QObject(parent), m_ctx(context)
{
    // The destructor unregisters the same requester.
    m_ctx.link.registerRequester(requester::ExtendGroup, this);
}

ExtendGroup::~ExtendGroup()
{
    m_ctx.link.unregisterRequester(requester::ExtendGroup);
}

QString ExtendGroup::memberFilePath() const
{
    // Key "E3" gives "E3.epc" in the project's Expand folder.
    return QDir(m_ctx.store.expandFolder()).filePath(m_key + QStringLiteral(".epc"));
}

void ExtendGroup::open(const QString &key, const QString &label)
{
    m_key = key;
    m_label = label;
    m_rows.clear();
    const QList<ExpandMember> members = ExpandMemberFile::read(memberFilePath());
    for (const ExpandMember &m : members) {
        // Members past kMaxMembers get no row.
        if (m_rows.size() >= kMaxMembers)
            break;
        m_rows.append({m, nameOf(m), iconOf(m), false});
    }
    reloadSceneNames();
    emit rowsChanged();
    emit levelChanged(rememberedLevel());
    emit statusMessage(translated(QT_TRANSLATE_NOOP("CExtendGroup", "ActiveView ")) + m_key);
}

void ExtendGroup::reloadSceneNames()
{
    m_sceneNames.clear();
    for (int n = 0; n < kSceneCount; ++n)
        m_sceneNames << m_ctx.store.read(ProjectFile::Db, m_key, QStringLiteral("NAMES%1").arg(n),
                                         QStringLiteral("Scene%1").arg(n));
    emit sceneNamesChanged();
}

QString ExtendGroup::sceneName(int scene) const
{
    return scene >= 0 && scene < m_sceneNames.size() ? m_sceneNames[scene] : QStringLiteral("Scene%1").arg(scene);
}

QString ExtendGroup::headerText() const
{
    return translated(QT_TRANSLATE_NOOP("CExtendGroup", "[Select] ")) + m_label;
}

QString ExtendGroup::totalText() const
{
    return translated(QT_TRANSLATE_NOOP("CExtendGroup", "Total: %1")).arg(m_rows.size());
}

int ExtendGroup::rememberedLevel() const
{
    // 0 for a key that sendToMembers() has never given an arc level.
    return m_levels.value(m_key, 0);
}

bool ExtendGroup::isSendable(const ExpandMember &m)
{
    // Gateway 0 passes the check too; iconOf() shows it as AllDevice.
    return m.gd >= 0 && m.gd <= protocol::kMaxGatewayAddress && m.sd >= 0 && m.sd <= protocol::target::Broadcast;
}

ExtendGroup::Icon ExtendGroup::iconOf(const ExpandMember &m)
{
    if (m.gd == 0)
        return Icon::AllDevice;
    if (protocol::target::isShortAddress(m.sd))
        return Icon::Gear;
    if (protocol::target::isGroup(m.sd))
        return Icon::Group;
    // Any other target, such as the broadcast, shows as its gateway.
    return Icon::Gateway;
}

// "Hall#M3", then for a gear " \ Desk#A6" and for a group " \ Lights#G2".
QString ExtendGroup::nameOf(const ExpandMember &m) const
{
    if (m.gd == 0)
        return QStringLiteral("AllDevice");
    const QString gateway = QStringLiteral("M%1").arg(m.gd);
    QString name = m_ctx.store.read(ProjectFile::Db, gateway, QStringLiteral("NAME")) + u'#' + gateway;
    QString sub;
    if (protocol::target::isShortAddress(m.sd))
        sub = QStringLiteral("A%1").arg(m.sd);
    else if (protocol::target::isGroup(m.sd))
        sub = QStringLiteral("G%1").arg(m.sd - protocol::target::FirstGroup);
    if (!sub.isEmpty())
        name += QStringLiteral(" \\ ") + m_ctx.store.read(ProjectFile::Db, gateway + sub, QStringLiteral("NAME")) + u'#' + sub;
    return name;
}

bool ExtendGroup::containsId(const QString &id) const
{
    for (const Row &r : m_rows)
        if (r.member.id == id)
            return true;
    return false;
}

void ExtendGroup::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].checked == checked)
        return;
    m_rows[row].checked = checked;
    emit checksChanged();
}

void ExtendGroup::toggleAll()
{
    bool any = false;
    // If any row is checked, all are unchecked; if none is, all are checked.
    for (const Row &r : m_rows)
        any = any || r.checked;
    for (Row &r : m_rows)
        r.checked = !any;
    emit checksChanged();
}

void ExtendGroup::writeMembers()
{
    QList<ExpandMember> members;
    for (const Row &r : m_rows)
        members << r.member;
    // A failure is only logged; the rows stay as they are.
    if (!ExpandMemberFile::write(memberFilePath(), members))
        m_ctx.log.log(translated(QT_TRANSLATE_NOOP("CExtendGroup", "The member file %1 could not be written.\r\n"))
                          .arg(QDir::toNativeSeparators(memberFilePath())));
}

bool ExtendGroup::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        m_ctx.prompter.inform(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Please select one list message.")));
        return false;
    }
    if (!m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Are you sure to delete?"))))
        return false;
    m_rows.removeAt(row);
    writeMembers();
    emit rowsChanged();
    return true;
}

ExtendGroup::AddResult ExtendGroup::addMember(const ExpandMember &member)
{
    // Members are compared by id alone.
    if (containsId(member.id))
        return AddResult::AlreadyMember;
    if (m_rows.size() >= kMaxMembers)
        return AddResult::Full;
    QList<ExpandMember> members;
    for (const Row &r : m_rows)
        members << r.member;
    members << member;
    // A file that cannot take the member keeps the list as the file holds it.
    if (!ExpandMemberFile::write(memberFilePath(), members)) {
        m_ctx.log.log(translated(QT_TRANSLATE_NOOP("CExtendGroup", "The member file %1 could not be written.\r\n"))
                          .arg(QDir::toNativeSeparators(memberFilePath())));
        return AddResult::NotWritten;
    }
    m_rows.append({member, nameOf(member), iconOf(member), false});
    emit rowsChanged();
    return AddResult::Added;
}

ExtendGroupPrint::Content ExtendGroup::printContent() const
{
    ExtendGroupPrint::Content c;
    c.title = m_label;
    for (const Row &r : m_rows)
        c.members.append({r.name, r.member.id});
    c.sceneNames = m_sceneNames;
    c.date = m_ctx.clock.now().date();
    return c;
}

DimmingTarget ExtendGroup::dimmingTarget(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows[row];
    const qsizetype slash = r.name.lastIndexOf(u'\\');
    return {r.member.gd, r.member.sd, r.member.id, slash < 0 ? r.name : r.name.mid(slash + 1)};
}

QString ExtendGroup::levelLogText(int index)
{
    switch (index) {
    case 0: return translated(QT_TRANSLATE_NOOP("CExtendGroup", " OFF ... "));
    case 1: return translated(QT_TRANSLATE_NOOP("CExtendGroup", " 25% ... "));
    case 2: return translated(QT_TRANSLATE_NOOP("CExtendGroup", " 50% ... "));
    case 3: return translated(QT_TRANSLATE_NOOP("CExtendGroup", " 75% ... "));
    // Index 4 and any index outside 0..3 log as 100%.
    default: return translated(QT_TRANSLATE_NOOP("CExtendGroup", " 100% ... "));
    }
}

void ExtendGroup::recallScene(int scene)
{
    if (scene < 0 || scene >= kSceneCount)
        return;
    // Scene n is sent as the command GoToScene0 + n.
    sendToMembers(protocol::item::DaliCommand, dali::cmd::GoToScene0 + scene,
                  translated(QT_TRANSLATE_NOOP("CExtendGroup", " Recall scene%1 ... ")).arg(scene));
}

void ExtendGroup::dimTo(int level)
{
    // A level of 300 is sent as 254, and -5 as 0.
    sendToMembers(protocol::item::ArcLevel, std::clamp(level, 0, kMaxArcLevel), translated(QT_TRANSLATE_NOOP("CExtendGroup", " Dimming ... ")));
}

void ExtendGroup::percentButton(int index)
{
    if (index < 0 || index >= int(std::size(kPercents)))
        return;
    // Index 2 sends the table level for 50%.
    sendToMembers(protocol::item::ArcLevel, levelscale::percentToLevel(kPercents[index]), levelLogText(index));
}

void ExtendGroup::command(Command c)
{
    switch (c) {
    case Command::Up:
        sendToMembers(protocol::item::DaliCommand, dali::cmd::Up, translated(QT_TRANSLATE_NOOP("CExtendGroup", " Up ... ")));
        break;
    case Command::Off:
        sendToMembers(protocol::item::DaliCommand, dali::cmd::Off, translated(QT_TRANSLATE_NOOP("CExtendGroup", " Off ... ")));
        break;
    case Command::Down:
        sendToMembers(protocol::item::DaliCommand, dali::cmd::Down, translated(QT_TRANSLATE_NOOP("CExtendGroup", " Down ... ")));
        break;
    case Command::Min:
        sendToMembers(protocol::item::DaliCommand, dali::cmd::RecallMinLevel,
                      translated(QT_TRANSLATE_NOOP("CExtendGroup", " Recall min level ... ")));
        break;
    case Command::Max:
        sendToMembers(protocol::item::DaliCommand, dali::cmd::RecallMaxLevel,
                      translated(QT_TRANSLATE_NOOP("CExtendGroup", " Recall max level ... ")));
        break;
    }
}

void ExtendGroup::storeScene(int scene)
{
    if (scene < 0 || scene >= kSceneCount)
        return;
    sendToMembers(protocol::item::StoreScene, scene,
                  translated(QT_TRANSLATE_NOOP("CExtendGroup", "store actual level as scene %1")).arg(scene));
}

// The group writes 0x00FF here, where the tree's and the DT8 page's scene removal write 0x0100;
// the gateway takes any value as the removal of the target from scene n.
void ExtendGroup::removeFromScene(int scene)
{
    if (scene < 0 || scene >= kSceneCount)
        return;
    sendToMembers(protocol::item::sceneRemove(scene), kSceneRemoveValue,
                  translated(QT_TRANSLATE_NOOP("CExtendGroup", "Remove scene %1")).arg(scene));
}

void ExtendGroup::sendToMembers(uint8_t kind, int value, const QString &message)
{
    // Emitted before the send state changes outside the ticks, so the window can retime its ticks.
    emit scheduleChanging();
    // Frames still waiting from an earlier command are dropped; the new command replaces it.
    m_buffer.clear();
    if (m_rows.isEmpty()) {
        m_sending = false;
        emit statusMessage(translated(QT_TRANSLATE_NOOP("CExtendGroup", "No massage to send")));
        emit sendingChanged(false);
        return;
    }
    for (const Row &r : m_rows) {
        // A hand-edited member file may name a gateway or target that does not exist; its
        // address bytes would otherwise wrap onto another device.
        if (!r.checked || !isSendable(r.member))
            continue;
        // The register combines the member's target code with the item kind. The frame goes to
        // gateway gd with the value as 16 bits.
        const uint16_t reg = protocol::reg::make(uint8_t(r.member.sd), kind);
        m_buffer.put(Frame::writeRegister(uint8_t(r.member.gd), reg, uint16_t(value)),
                     m_key + u'-' + r.member.id + message);
    }
    // The level is remembered even when no frame was queued.
    if (kind == protocol::item::ArcLevel) {
        m_levels[m_key] = value;
        emit levelChanged(value);
    }
    m_sendKey = m_key;
    m_pauseTicks = 0;
    m_progressMax = m_buffer.waiting();
    m_progress = 0;
    m_sending = true;
    emit sendingChanged(true);
    emit progressChanged(0);
    showProgressText();
}

void ExtendGroup::showProgressText()
{
    // The count is rows minus waiting frames. With 10 rows and 3 checked, it shows 7 before the
    // first send.
    emit statusMessage(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Please wait, %1 sending ... %2"))
                           .arg(m_sendKey)
                           .arg(m_rows.size() - m_buffer.waiting()));
}

void ExtendGroup::stop()
{
    emit scheduleChanging();
    // m_sending stays set; the next tick after any pause finds the buffer empty and reports "Send
    // finish".
    m_buffer.clear();
}

void ExtendGroup::finish(bool sent)
{
    m_sending = false;
    m_pauseTicks = 0;
    if (sent)
        emit statusMessage(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Send finish")));
    emit sendingChanged(false);
}

void ExtendGroup::tick()
{
    if (!m_sending)
        return;
    // A pause counts down one tick at a time before anything else is checked.
    if (m_pauseTicks > 0) {
        --m_pauseTicks;
        return;
    }
    if (m_buffer.waiting() == 0) {
        finish(true);
        return;
    }
    if (!m_buffer.cursorOnFrame()) {
        // Finding the next frame uses up this tick; it is sent on the next tick.
        m_buffer.seekFrame();
        return;
    }
    if (m_ctx.link.isBusy())
        return;
    // Frames still queued at the link hold this send back for a full pause.
    if (m_ctx.link.queuedCount() > 0) {
        m_pauseTicks = kPauseUnits * kTicksPerPauseUnit;
        return;
    }
    // take() frees the slot and moves the cursor on, so the frame is never sent twice.
    const ExpandSendBuffer::Slot slot = m_buffer.take();
    const GatewayLink::SendResult result =
        m_ctx.link.sendWithNotice(requester::ExtendGroup, kRequestTag, slot.frame, m_ctx.settings.comTimeout, slot.text);
    if (result == GatewayLink::SendResult::PortClosed) {
        // Every further frame would be turned away the same way: the link has told the user
        // once, and the send ends without claiming to have finished.
        m_buffer.clear();
        // Clears the progress text.
        emit statusMessage(QString());
        finish(false);
        return;
    }
    if (result == GatewayLink::SendResult::Queued) {
        // The send was only queued, so status polling is paused and the next frame waits for the
        // answer or the pause to end.
        m_ctx.poll.pause(kPollPauseSeconds);
        m_pauseTicks = kPauseUnits * kTicksPerPauseUnit;
    }
    // Counts frames handed to the link, queued ones included.
    ++m_progress;
    emit progressChanged(m_progress);
    showProgressText();
}

int ExtendGroup::quietTicks() const
{
    // While paused, one less than the pause is reported: a pause of 3 reports 2, since 3 more
    // ticks go to counting down. Otherwise 0, so the next tick acts.
    return !m_sending ? TickDriver::kUntilWoken : m_pauseTicks > 0 ? m_pauseTicks - 1 : 0;
}

void ExtendGroup::skipTicks(int ticks)
{
    // Never goes below 0.
    m_pauseTicks = std::max(0, m_pauseTicks - ticks);
}

void ExtendGroup::endPause()
{
    emit scheduleChanging();
    m_pauseTicks = 0;
}

void ExtendGroup::onAnswer(int tag, const Frame &answer)
{
    // Any answer counts as success; its tag and content are not checked.
    Q_UNUSED(tag);
    Q_UNUSED(answer);
    m_ctx.log.appendPending(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Ok.\r\n")));
    m_ctx.log.writePending();
    // Ends the pause, so the next frame goes out on the next tick instead of after the full pause.
    endPause();
    emit answered();
}

void ExtendGroup::onTimeout(int tag)
{
    Q_UNUSED(tag);
    m_ctx.log.appendPending(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Time-out.\r\n")));
    m_ctx.log.writePending();
    // A time-out ends the pause too, and the send goes on with the next member.
    endPause();
    emit answered();
}

}  // namespace lumaro
