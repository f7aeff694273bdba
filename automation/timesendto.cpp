/*
 * Loads one table into the gateways, one request at a time. The constructor picks the target
 * gateways as rows. A button press builds a plan of Steps, and sendNext hands them to the link in
 * order. Each sent step then waits until onAnswer sees its tag or tick() counts its wait down,
 * whichever comes first. The status poll is off and the requester registered from construction to
 * destruction. The static builders produce the payloads.
 */
#include "timesendto.h"

#include "clock.h"
#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"
#include "timingcodes.h"

#include <QCoreApplication>
#include <QDateTime>

namespace lumaro {

namespace {
// The same context as the QT_TRANSLATE_NOOP strings, so the lookups find their translations.
constexpr const char *kContext = "CTimeSendTo";
// A cleared entry place: the time 0xFFFF and the gateway 0xFF mark it unused.
constexpr uint8_t kClearedByte = 0xFF;
// Sixteen bytes, two per register.
constexpr int kEntryBytes = 2 * TimeSendTo::kEntryRegisters;
constexpr int kYearsPerCentury = 100;
constexpr int kDaysPerWeek = 7;

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

void appendWord(QByteArray &b, int value)
{
    // High byte first: 517 becomes 0x02 0x05.
    b.append(char(value >> 8 & 0xFF));
    b.append(char(value & 0xFF));
}
}  // namespace

TimeSendTo::TimeSendTo(DeviceContext &context, const QString &tableId, const QList<TimingEntry> &entries,
                       QObject *parent)
    : QObject(parent),
      m_ctx(context),
      m_tableId(tableId),
      m_entries(entries),
      m_mode(TimingCodes::isSequence(tableId) ? Mode::Sequence : Mode::Timing)
{
    // The status poll stays off until the destructor turns it back on.
    m_ctx.poll.setEnabled(false);
    m_ctx.link.registerRequester(requester::TimeSendTo, this);
    fillRows();
}

TimeSendTo::~TimeSendTo()
{
    m_ctx.link.unregisterRequester(requester::TimeSendTo);
    m_ctx.poll.setEnabled(true);
}

void TimeSendTo::fillRows()
{
    // Only gateways marked present can become rows.
    for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g) {
        if (!m_ctx.data.gateway(g).present)
            continue;
        Row row;
        row.gateway = g;
        const QString section = ProjectData::gatewaySection(g);
        row.name = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
        int count = 0;
        // Timing mode counts only entries whose GD is this gateway, so entries with another GD
        // count for no row.
        if (m_mode == Mode::Timing) {
            for (const TimingEntry &e : m_entries)
                count += e.gd == g;
            row.counts[0] = count;
        } else {
            // In sequence mode every entry goes to each slot holding this table; a table in slots
            // 1 and 3 fills both counts.
            count = int(m_entries.size());
            bool held = false;
            for (int n = 1; n <= kSlots; ++n) {
                if (m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("S%1SEL").arg(n)) == m_tableId) {
                    row.counts[size_t(n)] = count;
                    held = true;
                }
            }
            // A gateway with no slot holding this table gets no row.
            if (!held)
                continue;
        }
        // Only the first kEntryPlaces entries are planned; the rest are dropped and named in the
        // remark.
        row.overLimit = count > kEntryPlaces;
        m_rows.append(row);
    }
}

QString TimeSendTo::headerText(int column)
{
    switch (column) {
    case IdColumn: return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "ID"));
    case GdColumn: return QStringLiteral("GD");
    case NameColumn: return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Name"));
    case TimingColumn: return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Timming"));
    case RemarkColumn: return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Remark"));
    default: break;
    }
    // The slot columns follow the timing column, so column FirstSlotColumn reads "Seq 1".
    if (column > TimingColumn && column < RemarkColumn)
        return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Seq %1")).arg(column - TimingColumn);
    return {};
}

int TimeSendTo::columnWidth(int column)
{
    switch (column) {
    case IdColumn: return 50;
    case GdColumn: return 0;   // kept for the run, never shown
    case NameColumn: return 150;
    case RemarkColumn: return 100;
    default: return 50;
    }
}

QString TimeSendTo::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows[row];
    switch (column) {
    case IdColumn: return QStringLiteral("M%1").arg(r.gateway);
    case GdColumn: return QString::number(r.gateway);
    case NameColumn: return r.name;
    case RemarkColumn:
        return r.overLimit ? translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Info beyond %1 will be ignored.")).arg(kEntryPlaces)
                           : QString();
    default: break;
    }
    // The timing column shows counts[0] and slot columns counts[1..4]; -1 shows as empty.
    if (column >= TimingColumn && column < RemarkColumn) {
        const int count = r.counts[size_t(column - TimingColumn)];
        return count < 0 ? QString() : QString::number(count);
    }
    return {};
}

bool TimeSendTo::sendTo()
{
    // Sending is open in both modes, while switching timing on or off is open only in timing mode.
    if (isRunning())
        return false;
    start(Run::SendTo);
    return true;
}

bool TimeSendTo::turnOnTiming()
{
    if (!canSwitchTiming())
        return false;
    start(Run::TurnOn);
    return true;
}

bool TimeSendTo::turnOffTiming()
{
    if (!canSwitchTiming())
        return false;
    start(Run::TurnOff);
    return true;
}

void TimeSendTo::start(Run run)
{
    emit scheduleChanging();
    m_run = run;
    m_plan.clear();
    m_next = 0;
    if (run == Run::SendTo) {
        planSendTo();
        // Every non-empty cell plans exactly kEntryPlaces entry or clearing steps, so the maximum
        // is 64 per cell; two rows with one cell each give 128.
        int cells = 0;
        for (const Row &r : m_rows)
            for (const int c : r.counts)
                cells += c >= 0;
        m_progressMax = kEntryPlaces * cells;
        m_progress = 0;
        emit progressChanged(m_progress);
    } else {
        // A switch-only run has one step per row, with the switch value carried in index.
        for (const Row &r : m_rows)
            m_plan.append({Kind::Switch, r.gateway, 0, run == Run::TurnOn ? 1 : 0});
    }
    emit stateChanged();
    // The first request leaves at once; the rest follow from onAnswer or tick().
    sendNext();
}

void TimeSendTo::planSendTo()
{
    for (const Row &r : m_rows) {
        // Table 0 is the timing table and 1..kSlots the slots; only cells set by fillRows are
        // planned.
        for (int table = 0; table <= kSlots; ++table) {
            if (r.counts[size_t(table)] < 0)
                continue;
            int index = 0;
            // An entry's place index counts only the entries kept for this gateway, up to 64.
            for (int i = 0; i < m_entries.size() && index < kEntryPlaces; ++i) {
                // Entries for all gateways ("All") belong to no gateway's table.
                if (m_mode == Mode::Timing && m_entries[i].gd != r.gateway)
                    continue;
                m_plan.append({Kind::Entry, r.gateway, table, index++, i});
            }
            // The leftover places are cleared; 10 entries leave 54 clearings.
            for (; index < kEntryPlaces; ++index)
                m_plan.append({Kind::Clearing, r.gateway, table, index});
        }
        // The clock and timing-on steps come after all of the gateway's table steps.
        if (m_mode == Mode::Timing) {
            m_plan.append({Kind::Clock, r.gateway});
            m_plan.append({Kind::Switch, r.gateway, 0, 1});
        }
    }
}

void TimeSendTo::stop()
{
    if (!isRunning())
        return;
    emit scheduleChanging();
    // After finish, m_waiting is false, so a late answer is only logged.
    finish();
}

void TimeSendTo::sendNext()
{
    // The wait in ticks is rounded down; a comTimeout of 500 gives (500+100)/10 = 60 ticks.
    const int waitTicks = (m_ctx.settings.comTimeout + kExtraWaitMs) / kTickMs;
    while (m_next < m_plan.size()) {
        // m_next moves before the send, so m_plan[m_next-1] is the request in flight.
        const Step &s = m_plan[m_next++];
        if (s.kind == Kind::Entry || s.kind == Kind::Clearing) {
            // Progress counts hand-offs, not answers.
            ++m_progress;
            emit progressChanged(m_progress);
        }
        const GatewayLink::SendResult result = m_ctx.link.sendWithNotice(
            requester::TimeSendTo, tagOf(s.kind), requestOf(s), m_ctx.settings.comTimeout, descriptionOf(s));
        // A closed port is told to the user once and ends the run: every further request
        // would be turned away the same way.
        if (result == GatewayLink::SendResult::PortClosed)
            break;
        // A request the link turned away otherwise has no answer to wait for; one dropped by a
        // full ring is waited for like any other.
        if (result == GatewayLink::SendResult::Queued || result == GatewayLink::SendResult::RingFull) {
            m_waiting = true;
            m_waitLeft = waitTicks;
            return;
        }
    }
    // Reached once the plan runs out or the port is closed.
    finish();
}

void TimeSendTo::finish()
{
    m_run = Run::None;
    m_waiting = false;
    m_waitLeft = 0;
    emit stateChanged();
}

void TimeSendTo::tick()
{
    if (!m_waiting)
        return;
    // The decrement comes first, so with 60 ticks left the next request goes on the 60th tick.
    if (--m_waitLeft > 0)
        return;
    m_waiting = false;
    sendNext();
}

int TimeSendTo::quietTicks() const
{
    // The ticks before the one that acts only count down; with no wait, there is nothing to count.
    return m_waiting ? m_waitLeft - 1 : TickDriver::kUntilWoken;
}

void TimeSendTo::skipTicks(int ticks)
{
    // Several ticks are counted at once, and only while a wait is running.
    if (m_waiting)
        m_waitLeft -= ticks;
}

void TimeSendTo::onAnswer(int tag, const Frame &answer)
{
    // Any write-registers answer counts as OK. For the timing switch, a single-register write
    // answer does too.
    const bool ok = answer.function() == protocol::function::WriteRegisters
                    || (tag == protocol::reg::TimingSwitch && answer.function() == protocol::function::WriteRegister);
    m_ctx.log.appendPending(ok ? translated(QT_TRANSLATE_NOOP("CTimeSendTo", "OK.\r\n"))
                               : translated(QT_TRANSLATE_NOOP("CTimeSendTo", "Failure.\r\n")));
    m_ctx.log.writePending();
    // The answer is logged in any case. It moves the run on only when a wait is running and the
    // tag matches the step in flight.
    if (!m_waiting || m_next == 0 || tag != tagOf(m_plan[m_next - 1].kind))
        return;
    // The answer is in, whatever it says: the next request goes out in this same link tick.
    emit scheduleChanging();
    m_waiting = false;
    sendNext();
}

int TimeSendTo::tagOf(Kind kind)
{
    switch (kind) {
    case Kind::Entry:
    case Kind::Clearing: return protocol::reg::TimingEntries;
    case Kind::Clock: return protocol::reg::Clock;
    case Kind::Switch: return protocol::reg::TimingSwitch;
    }
    // Unreachable for the four kinds; 0 is the fallback.
    return 0;
}

QByteArray TimeSendTo::requestOf(const Step &s) const
{
    switch (s.kind) {
    case Kind::Entry: return entryRequest(s.gateway, s.table, s.index, m_entries[s.entry]);
    case Kind::Clearing: return clearingRequest(s.gateway, s.table, s.index);
    case Kind::Clock: return clockRequest(s.gateway, m_ctx.clock.now());
    case Kind::Switch: return switchRequest(s.gateway, s.index != 0);
    }
    return {};
}

QString TimeSendTo::descriptionOf(const Step &s) const
{
    // Clock and switch steps keep table 0 but do not use it.
    const bool timing = s.table == 0;
    switch (s.kind) {
    case Kind::Entry:
        return timing ? translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 set the timing info %2, ")).arg(s.gateway).arg(s.index)
                      : translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 set the sequence %2 info %3, "))
                            .arg(s.gateway).arg(s.table).arg(s.index);
    case Kind::Clearing:
        return timing ? translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 delete the timing info %2,")).arg(s.gateway).arg(s.index)
                      : translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 delete the sequence %2 info %3, "))
                            .arg(s.gateway).arg(s.table).arg(s.index);
    case Kind::Clock: return translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 Calibration time,")).arg(s.gateway);
    case Kind::Switch:
        return s.index ? translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 Turn on timming,")).arg(s.gateway)
                       : translated(QT_TRANSLATE_NOOP("CTimeSendTo", "M%1 Turn off timming,")).arg(s.gateway);
    }
    return {};
}

// Sixteen bytes: table, index, TD, 0, WD, GD, SD, CD, then the value bytes in pairs swapped
// against their stored order (G before R, W before B), a zero byte and the last value byte.
QByteArray TimeSendTo::entryRequest(int gateway, int table, int index, const TimingEntry &e)
{
    QByteArray b;
    b.append(char(table));
    b.append(char(index));
    appendWord(b, e.td);
    b.append(char(0));
    b.append(char(e.wd));
    b.append(char(e.gd));
    b.append(char(e.sd));
    appendWord(b, e.cd);
    // The value bytes go in the order 1, 0, 3, 2, then a zero byte and value[4]; with the first
    // ten bytes, that makes 16.
    for (const int i : {1, 0, 3, 2})
        b.append(char(e.value[size_t(i)]));
    b.append(char(0));
    b.append(char(e.value[4]));
    return Frame::writeRegisters(uint8_t(gateway), protocol::reg::TimingEntries, b);
}

QByteArray TimeSendTo::clearingRequest(int gateway, int table, int index)
{
    QByteArray b;
    b.append(char(table));
    b.append(char(index));
    b.append(3, char(kClearedByte));
    b.append(char(0));
    // Zero padding makes a clearing the same kEntryBytes length as an entry.
    b.append(kEntryBytes - int(b.size()), char(0));
    return Frame::writeRegisters(uint8_t(gateway), protocol::reg::TimingEntries, b);
}

// 0, year mod 100, month, day, hour, minute, second, weekday 1..7 with 1 = Sunday.
QByteArray TimeSendTo::clockRequest(int gateway, const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QByteArray b;
    // Qt's dayOfWeek runs 1 = Monday to 7 = Sunday. Taking %7+1 turns Sunday into 1, Monday into 2
    // and Saturday into 7; the year keeps its last two digits.
    for (const int v : {0, d.year() % kYearsPerCentury, d.month(), d.day(), t.hour(), t.minute(), t.second(),
                        d.dayOfWeek() % kDaysPerWeek + 1})
        b.append(char(v));
    return Frame::writeRegisters(uint8_t(gateway), protocol::reg::Clock, b);
}

QByteArray TimeSendTo::switchRequest(int gateway, bool on)
{
    QByteArray b;
    // The switch is one register, written as 0x0001 or 0x0000 with a write-registers frame.
    appendWord(b, on ? 1 : 0);
    return Frame::writeRegisters(uint8_t(gateway), protocol::reg::TimingSwitch, b);
}

}  // namespace lumaro
