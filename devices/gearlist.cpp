/*
 * Shows the control gear of one gateway as rows built from the project store and the shared gear
 * records, keeps their level and status current with a poll of its own, and runs the check-status
 * and read-version commands on chosen rows. tick() counts down m_delay and m_commandWait. When
 * m_delay reaches zero, pollStep queues one read for the gear at m_index in the current phase:
 * presence, then status and level, then colour. Answers and time-outs come back through onAnswer
 * and onTimeout, which dispatch by tag to the poll or command handlers; these update the
 * GearRecord, refresh its row and set the next delay. Until fill() picks a valid gateway,
 * m_gateway stays 0 and the poll only waits.
 */
#include "gearlist.h"

#include "dalicommand.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "printftext.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "clock.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <array>

namespace lumaro {

namespace {

namespace p = protocol;

// fill and the poll walk the short addresses 0 through this one, both inclusive.
constexpr int kLastAddress = p::target::LastShortAddress;
// Register counts of each read; colourCount picks between kTemperatureCount and kChannelCount for
// a colour read.
constexpr int kPresenceCount = 1;
constexpr int kStatusLevelCount = 2;       // the status register, then the level register
constexpr int kTemperatureCount = 2;       // colour type, colour temperature in mirek
constexpr int kChannelCount = 5;           // colour type, R, G, B, W
constexpr int kVersionCount = 1;
// Integer division: unless kTickMs divides 1000 evenly, every long pause comes out slightly short.
constexpr int kTicksPerSecond = 1000 / GearList::kTickMs;
// IEC 62386-102 status bits that mean the gear cannot give its light.
constexpr uint8_t kFailureBits = dali::status::ControlGearFailure | dali::status::LampFailure;

// The log names of the status bits 0..7, in bit order.
constexpr std::array<const char *, 8> kStatusBitTexts = {
    QT_TRANSLATE_NOOP("GearList", " /Ballast faulure"),
    QT_TRANSLATE_NOOP("GearList", " /Lamp failure"),
    QT_TRANSLATE_NOOP("GearList", " /Lamp arc power on"),
    QT_TRANSLATE_NOOP("GearList", " /Limit error"),
    QT_TRANSLATE_NOOP("GearList", " /Fade is runnig"),
    QT_TRANSLATE_NOOP("GearList", " /Reset state"),
    QT_TRANSLATE_NOOP("GearList", " /Missing short address"),
    QT_TRANSLATE_NOOP("GearList", " /Power failure"),
};

// Only marked here for translation; columnTitles translates them on each call, so a language
// change shows on the next call.
constexpr std::array<const char *, 9> kColumnTitles = {
    QT_TRANSLATE_NOOP("GearList", "ID"),       QT_TRANSLATE_NOOP("GearList", "Name"),
    QT_TRANSLATE_NOOP("GearList", "Model"),    QT_TRANSLATE_NOOP("GearList", "Level"),
    QT_TRANSLATE_NOOP("GearList", "Status"),   QT_TRANSLATE_NOOP("GearList", "Version"),
    QT_TRANSLATE_NOOP("GearList", "Location"), QT_TRANSLATE_NOOP("GearList", "Remark"),
    QT_TRANSLATE_NOOP("GearList", "PhysicalMinLevel"),
};

// Eight print columns, in the order of the cells printTable builds and of the eight widths in
// printout; Level and Status are not printed, Join Group and Phy Min are.
constexpr std::array<const char *, 8> kPrintTitles = {
    QT_TRANSLATE_NOOP("GearList", "ID"),         QT_TRANSLATE_NOOP("GearList", "Name"),
    QT_TRANSLATE_NOOP("GearList", "Model"),      QT_TRANSLATE_NOOP("GearList", "Version"),
    QT_TRANSLATE_NOOP("GearList", "Join Group"), QT_TRANSLATE_NOOP("GearList", "Phy Min"),
    QT_TRANSLATE_NOOP("GearList", "Location"),   QT_TRANSLATE_NOOP("GearList", "Remark"),
};

// Uses the same "GearList" context as the QT_TRANSLATE_NOOP marks, so the lookups find their
// entries.
QString translated(const char *text)
{
    return QCoreApplication::translate("GearList", text);
}

// Callers fill the result with QString::arg, so the printf-style markers of the translated text
// have to come out as arg placeholders.
QString trd(const char *text)
{
    return fromPrintf(translated(text));
}

// Low byte of a register, e.g. 0x01FE gives 0xFE; a missing register reads as 0.
quint8 byteAt(const std::optional<uint16_t> &reg)
{
    return quint8(reg.value_or(0) & 0xFF);
}

}  // namespace

// Registering routes every answer and time-out of requester::GearList to onAnswer and onTimeout;
// the destructor undoes it.
GearList::GearList(DeviceContext context, QObject *parent) : QObject(parent), m_ctx(context)
{
    m_ctx.link.registerRequester(requester::GearList, this);
}

GearList::~GearList()
{
    m_ctx.link.unregisterRequester(requester::GearList);
}

QStringList GearList::columnTitles()
{
    QStringList titles;
    for (const char *t : kColumnTitles)
        titles << translated(t);
    return titles;
}

int GearList::beginLongPause()
{
    // Each request suspended the background poll for ten seconds: with a pause between cycles
    // shorter than that, the next cycle would suspend it again before it ever resumed. It gets at
    // least the second half of every pause.
    const int seconds = m_ctx.settings.checkThreadCount;
    // E.g. a 30 second pause limits the suspension to min(10, 15) = 10 seconds; a 6 second pause
    // limits it to 3.
    m_ctx.poll.limitSuspension(std::min(kSuspendSeconds, seconds / 2));
    return seconds * kTicksPerSecond;
}

// Serves both as each request's time-out on the link and as the base of a command step's tick
// budget.
int GearList::answerWaitMs() const
{
    return m_ctx.settings.comTimeout;
}

// ---- rows ----

void GearList::readTypes(int gateway, int address)
{
    // The background poll may have made the state known before the list showed the gear, so the
    // types are read on every fill and not only with the lazy state load.
    GearRecord &gear = m_ctx.data.gear(gateway, address);
    const QString section = ProjectData::gearSection(gateway, address);
    bool ok = false;
    // MODEL is hexadecimal: "1A" gives 26; text that is not hex, or above 0xFF, gives
    // kNoDeviceType.
    const uint type = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("MODEL")).toUInt(&ok, 16);
    gear.deviceType = ok && type <= 0xFF ? quint8(type) : GearRecord::kNoDeviceType;
    // COLOUR_TYPE is decimal, unlike MODEL, and reads as 2 when the key is missing.
    const uint colourType = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("COLOUR_TYPE"),
                                             QStringLiteral("2")).toUInt(&ok, 10);
    gear.colourType = ok && colourType <= 0xFF ? quint8(colourType) : GearRecord::kDefaultColourType;
}

// Reads m_gateway, so it is only meant for fill; readTypes must already have run, as the model
// text comes from the record's types.
GearList::Row GearList::makeRow(int address)
{
    const GearRecord &gear = m_ctx.data.gear(m_gateway, address);
    const QString section = ProjectData::gearSection(m_gateway, address);
    auto key = [&](const char *k) { return m_ctx.store.read(ProjectFile::Db, section, QLatin1String(k)); };
    Row row;
    row.gateway = m_gateway;
    row.address = address;
    row.id = section;
    row.name = key("NAME");
    row.model = gearcells::modelText(m_ctx.store.deviceTypeName(gear.deviceType), gear.deviceType, gear.colourType);
    row.version = key("VER");
    row.location = key("LOCATION");
    row.remark = key("REMARK");
    row.physicalMinimum = gearcells::physicalMinimum(key("PHYMIN"));
    setLevelStatus(row, true);
    return row;
}

// Rewrites just the level and status cells from the record; onFill is passed on to
// gearcells::status, so the first showing and later refreshes may differ.
void GearList::setLevelStatus(Row &row, bool onFill) const
{
    const GearRecord &gear = m_ctx.data.gear(row.gateway, row.address);
    row.level = gearcells::level(gear);
    row.status = gearcells::status(gear.status, onFill);
}

void GearList::fill(int gateway)
{
    // Sent first, so whoever skips ticks asks quietTicks again after the counters below are reset.
    emit scheduleChanging();
    m_rows.clear();
    m_index = 0;
    m_phase = Phase::Presence;
    m_delay = kFillDelayTicks;
    // An out-of-range gateway becomes 0: the list stays empty and the poll idles.
    m_gateway = gateway >= ProjectData::kFirstGateway && gateway <= ProjectData::kLastGateway ? gateway : 0;
    if (m_gateway != 0) {
        for (int a = 0; a <= kLastAddress; ++a) {
            GearRecord &gear = m_ctx.data.gear(m_gateway, a);
            // Every address is first marked as not shown; refreshRow and updateTexts treat a
            // listRow at or past the row count as no row.
            gear.listRow = GearRecord::kNotShown;
            // A gear counts as present when the project has its section; absent gear get no row,
            // and the poll skips them.
            gear.present = m_ctx.store.readSection(ProjectFile::Db, ProjectData::gearSection(m_gateway, a));
            if (!gear.present)
                continue;
            // The stored state is loaded only once per gear; the types are read on every fill
            // anyway.
            if (!gear.stateKnown)
                m_ctx.data.loadGearState(m_ctx.store, m_gateway, a);
            readTypes(m_gateway, a);
            // Links the record to the row about to be appended, by index.
            gear.listRow = quint8(m_rows.size());
            m_rows.append(makeRow(a));
        }
    }
    emit filled();
}

// Ignores other gateways, an empty list and addresses that are not short addresses.
void GearList::refreshRow(int gateway, int address)
{
    if (gateway != m_gateway || m_gateway == 0 || !p::target::isShortAddress(address))
        return;
    const int row = m_ctx.data.gear(gateway, address).listRow;
    if (row >= m_rows.size())
        return;
    setLevelStatus(m_rows[row], false);
    emit rowChanged(row);
}

void GearList::refreshAllRows()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        setLevelStatus(m_rows[row], false);
        emit rowChanged(row);
    }
}

// Re-reads only the user-edited texts; the model, version and level cells stay as they are.
void GearList::updateTexts(int address)
{
    if (m_gateway == 0 || !p::target::isShortAddress(address))
        return;
    const int row = m_ctx.data.gear(m_gateway, address).listRow;
    if (row >= m_rows.size())
        return;
    const QString section = ProjectData::gearSection(m_gateway, address);
    Row &r = m_rows[row];
    r.name = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
    r.location = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("LOCATION"));
    r.remark = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("REMARK"));
    emit rowChanged(row);
}

GearList::PrintTable GearList::printTable() const
{
    PrintTable table;
    if (m_gateway == 0)
        return table;
    // E.g. a gateway named "Hall" with number 3 gives "Hall#M3".
    table.heading = m_ctx.store.read(ProjectFile::Db, ProjectData::gatewaySection(m_gateway), QStringLiteral("NAME"))
        + QStringLiteral("#M%1").arg(m_gateway);
    table.date = m_ctx.clock.now().toString(QStringLiteral("yyyy-MM-dd"));
    for (const char *t : kPrintTitles)
        table.columns << translated(t);
    for (const Row &row : m_rows) {
        const QString section = ProjectData::gearSection(row.gateway, row.address);
        // Joins each group whose GROUPn key reads "TRUE", e.g. groups 0 and 5 give "G0\G5".
        QStringList groups;
        for (int g = 0; g < p::target::GroupCount; ++g)
            if (m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("GROUP%1").arg(g)) == QLatin1String("TRUE"))
                groups << QStringLiteral("G%1").arg(g);
        table.rows.append({row.id, row.name, row.model, row.version, groups.join(u'\\'),
                           row.physicalMinimum, row.location, row.remark});
    }
    return table;
}

TablePrint GearList::printout() const
{
    PrintTable table = printTable();
    TablePrint::Content c;
    c.title = table.heading;
    c.date = table.date;
    c.columns = table.columns;
    // Wide enough for "100(1.492%)" and "Light and presence sensor" at the printout's font.
    c.widths = {15, 40, 47, 20, 38, 26, 40, 41};
    c.rows = table.rows;
    return TablePrint(std::move(c));
}

// ---- ticks ----

int GearList::quietTicks() const
{
    // Counts the ticks that would only count down. Each counter gives one less than its value, so
    // the tick that ends it still runs normally: with m_delay 20 and no command, 19 ticks may be
    // skipped.
    int quiet = INT_MAX;
    if (m_command != Command::None && m_commandWait > 0)
        quiet = m_commandWait - 1;
    if (m_delay > 0)
        quiet = std::min(quiet, m_delay - 1);
    else if (m_ctx.poll.isEnabled() && m_ctx.poll.isPaused())
        quiet = std::min(quiet, StatusPoll::kPausedNapTicks);
    else
        quiet = 0;
    return quiet;
}

void GearList::skipTicks(int ticks)
{
    // A counter at 0 or 1 is left as it is, and none is taken below 1, so the action due on that
    // counter still runs in tick().
    ticks = std::max(0, ticks);
    if (m_command != Command::None && m_commandWait > 1)
        m_commandWait = std::max(1, m_commandWait - ticks);
    if (m_delay > 1)
        m_delay = std::max(1, m_delay - ticks);
}

void GearList::tick()
{
    // The command wait goes first, so a step that lapses and a poll step can both happen in one
    // tick.
    if (m_command != Command::None && m_commandWait > 0 && --m_commandWait == 0)
        commandStepDone();   // neither answer nor time-out came: go on
    if (m_delay > 0)
        --m_delay;
    // While m_delay stays 0, pollStep runs on every tick, e.g. while the link is busy or the poll
    // is paused.
    if (m_delay == 0)
        pollStep();
}

// ---- the poll ----

void GearList::pollStep()
{
    if (!m_ctx.poll.isEnabled()) {
        // Poll off: look again after one request wait.
        m_delay = kRequestWaitTicks;
        return;
    }
    // m_delay stays 0, so the next tick tries again.
    if (m_ctx.poll.isPaused() || m_ctx.link.isBusy())
        return;
    if (m_gateway == 0) {
        m_delay = kRequestWaitTicks;
        return;
    }
    // Back to address 0 once the long pause after a full cycle has run out.
    if (m_index > kLastAddress)
        m_index = 0;
    if (!m_ctx.data.gear(m_gateway, m_index).present) {
        // Stop on the next present gear; the next step polls it.
        m_phase = Phase::Presence;
        // Only moves the index and sends nothing; m_delay stays 0, so the found gear is polled on
        // the next tick. If no present gear is left, the cycle ends in a long pause.
        do {
            if (++m_index > kLastAddress) {
                m_delay = beginLongPause();
                return;
            }
        } while (!m_ctx.data.gear(m_gateway, m_index).present);
        return;
    }
    if (m_ctx.link.queuedCount() > 0) {
        // Requests of others are queued on the link: back off rather than add another.
        m_delay = kRingBusyTicks;
        return;
    }

    const Gear gear{m_gateway, m_index};
    switch (m_phase) {
    // The phase moves on in pollAnswer once presence is answered; if the send fails, sendPoll's
    // request wait has already been set, and the step is retried after it.
    case Phase::Presence:
        sendPoll(PresencePoll, kPresenceCount, QT_TRANSLATE_NOOP("GearList", " Check ... "));
        return;
    // Status and colour move the phase and index on as soon as the read is queued, not when it is
    // answered. The answer handlers then only set the delay, using m_polled to find the gear.
    case Phase::StatusLevel:
        if (!sendPoll(StatusPoll, kStatusLevelCount, QT_TRANSLATE_NOOP("GearList", " Query ... ")))
            return;
        if (gearcells::showsColour(m_ctx.data.gear(gear.gateway, gear.address).deviceType)) {
            m_phase = Phase::Colour;
        } else {
            m_phase = Phase::Presence;
            advanceIndex();
        }
        return;
    case Phase::Colour:
        if (!sendPoll(ColourPoll, colourCount(gear), QT_TRANSLATE_NOOP("GearList", " Query colour ... ")))
            return;
        m_phase = Phase::Presence;
        advanceIndex();
        return;
    }
}

bool GearList::sendPoll(int tag, int count, const char *what)
{
    // Remembers the gear asked, since m_index may move on before the answer comes.
    m_polled = {m_gateway, m_index};
    // A fallback for when neither an answer nor a time-out comes; the handlers shorten it. It also
    // stays in force if the send fails.
    m_delay = kRequestWaitTicks;
    // Our exchange first: the background poll waits while the list asks its gear.
    m_ctx.poll.suspend(kSuspendSeconds);
    const QByteArray request = Frame::readRegisters(
        uint8_t(m_polled.gateway), p::reg::make(uint8_t(m_polled.address), uint8_t(tag == PresencePoll ? p::item::Presence : tag == StatusPoll ? p::item::StatusLevel : p::item::Colour)),
        uint16_t(count));
    // True only when the request went into the queue.
    return m_ctx.link.send(requester::GearList, tag, request, answerWaitMs(), label(m_polled) + translated(what))
        == GatewayLink::SendResult::Queued;
}

// Running past the last address starts the long pause; pollStep later wraps the index to 0.
void GearList::advanceIndex()
{
    if (++m_index > kLastAddress)
        m_delay = beginLongPause();
}

void GearList::afterQuery()
{
    // The next step on the next tick, or the long pause if the index already ran past the end when
    // the read was queued.
    m_delay = m_index > kLastAddress ? beginLongPause() : 1;
}

int GearList::colourCount(const Gear &gear) const
{
    // Two registers for gear whose colour is a temperature, five for channel colour.
    return gearcells::colourByTemperature(m_ctx.data.gear(gear.gateway, gear.address).colourType)
        ? kTemperatureCount : kChannelCount;
}

void GearList::onAnswer(int tag, const Frame &answer)
{
    // The handlers reset m_delay and m_commandWait outside a tick, so the schedule has to be read
    // again.
    emit scheduleChanging();
    switch (tag) {
    case PresencePoll:
    case StatusPoll:
    case ColourPoll:
        pollAnswer(tag, answer);
        return;
    case PresenceCommand:
    case StatusCommand:
    case ColourCommand:
    case VersionCommand:
        commandAnswer(tag, answer);
        return;
    default:
        responseError(tag);
    }
}

void GearList::onTimeout(int tag)
{
    emit scheduleChanging();
    // Logged for every time-out; the tag then decides whose time-out it is.
    log(translated(QT_TRANSLATE_NOOP("GearList", " Gateway response time-out.\r\n")));
    switch (tag) {
    case PresencePoll:
    case StatusPoll:
    case ColourPoll:
        pollTimeout(tag);
        return;
    default:
        // Every tag other than the poll's goes here; commandTimeout ignores any tag that is not
        // the current step.
        commandTimeout(tag);
    }
}

void GearList::pollAnswer(int tag, const Frame &answer)
{
    // An answer from another gateway, or with a function code other than the read, counts as a
    // response error; an exception answer means the gateway answered for a gear that did not.
    if (answer.address() != m_polled.gateway) {
        responseError(tag);
        return;
    }
    if (answer.isException()) {
        pollException(tag);
        return;
    }
    if (answer.function() != p::function::ReadRegisters) {
        responseError(tag);
        return;
    }
    GearRecord &gear = m_ctx.data.gear(m_polled.gateway, m_polled.address);
    switch (tag) {
    case PresencePoll:
        // A presence answer clears the miss count, so only misses in a row take a gear offline.
        gear.missCount = 0;
        gear.status = GearRecord::Answering;
        refreshRow(m_polled.gateway, m_polled.address);
        log(translated(QT_TRANSLATE_NOOP("GearList", " OK.\r\n")));
        m_phase = Phase::StatusLevel;
        // Status and level are read on the next tick.
        m_delay = 1;
        return;
    case StatusPoll:
        if (!takeStatusLevel(m_polled, answer))
            return;
        afterQuery();
        return;
    default:
        if (!takeColour(m_polled, answer))
            return;
        afterQuery();
        return;
    }
}

// Counts a missed presence, capped at kMissLimit. Below kMissesToFail it schedules the same gear
// for the next tick and returns false; true means the gear is now taken as failed. E.g. with
// kMissesToFail 2, the first miss retries and the second fails.
bool GearList::presenceMissed(GearRecord &gear)
{
    if (gear.missCount < kMissLimit)
        ++gear.missCount;
    if (gear.missCount < kMissesToFail) {
        m_delay = 1;   // the same gear once more
        return false;
    }
    return true;
}

// A lost status read zeroes the level but leaves the status as it was, then goes on.
void GearList::levelLost(GearRecord &gear)
{
    gear.level = 0;
    refreshRow(m_polled.gateway, m_polled.address);
    afterQuery();
}

// After a failed presence, the gear's status and colour reads are skipped; afterQuery starts the
// long pause if this was the last address.
void GearList::nextGear()
{
    m_phase = Phase::Presence;
    ++m_index;
    afterQuery();
}

// The gateway answered but the gear did not: only the gear's record changes, and for a colour read
// the colour is cleared.
void GearList::pollException(int tag)
{
    log(translated(QT_TRANSLATE_NOOP("GearList", " Slave time-out.\r\n")));
    GearRecord &gear = m_ctx.data.gear(m_polled.gateway, m_polled.address);
    switch (tag) {
    case PresencePoll:
        if (!presenceMissed(gear))
            return;
        gear.status = GearRecord::NotAnswering;
        gear.level = 0;
        refreshRow(m_polled.gateway, m_polled.address);
        log(label(m_polled) + translated(QT_TRANSLATE_NOOP("GearList", " Failure/Off line.\r\n")));
        nextGear();
        return;
    case StatusPoll:
        levelLost(gear);
        return;
    default:
        clearColour(m_polled);
        afterQuery();
        return;
    }
}

void GearList::pollTimeout(int tag)
{
    GearRecord &gear = m_ctx.data.gear(m_polled.gateway, m_polled.address);
    switch (tag) {
    case PresencePoll:
        if (!presenceMissed(gear))
            return;
        // The gateway itself stayed silent, so its record is marked too.
        markOffline(m_polled, true);
        log(label(m_polled) + translated(QT_TRANSLATE_NOOP("GearList", " Failure.\r\n")));
        nextGear();
        return;
    case StatusPoll:
        levelLost(gear);
        return;
    default:
        // The colour stays as last read: the gateway, not the gear, was silent.
        afterQuery();
        return;
    }
}

void GearList::responseError(int tag)
{
    log(translated(QT_TRANSLATE_NOOP("GearList", "Response error.\r\n")));
    // Poll presence and status errors retry on the next tick, but not at the last address or
    // during a long pause. Colour errors and tag -1 match neither branch and keep the delay
    // already set. With a command running, any command tag ends the current step.
    if ((tag == PresencePoll || tag == StatusPoll) && m_index < kLastAddress && m_delay <= kRequestWaitTicks)
        m_delay = 1;
    else if (m_command != Command::None && (tag == PresenceCommand || tag == StatusCommand
                                            || tag == ColourCommand || tag == VersionCommand))
        commandStepDone();
}

// ---- what the answers carry ----

bool GearList::takeStatusLevel(const Gear &at, const Frame &answer)
{
    // Without the level register the checksum would be taken for the level.
    const auto statusRegister = answer.answerRegister(0);
    const auto levelRegister = answer.answerRegister(1);
    if (!statusRegister || !levelRegister) {
        responseError(-1);
        return false;
    }
    GearRecord &gear = m_ctx.data.gear(at.gateway, at.address);
    // Only the low bytes of the two registers count.
    const quint8 status = byteAt(statusRegister);
    gear.level = byteAt(levelRegister);
    QString text = translated(QT_TRANSLATE_NOOP("GearList", " success.")) + trd(QT_TRANSLATE_NOOP("GearList", " Volue=%d")).arg(gear.level);
    // A failure bit sets LampFailure; without one the status is left as it was, not set to
    // Answering.
    if (status & kFailureBits) {
        gear.status = GearRecord::LampFailure;
        text += translated(QT_TRANSLATE_NOOP("GearList", ", Status=Faulure."));
    } else {
        text += translated(QT_TRANSLATE_NOOP("GearList", ", Status=OK."));
    }
    // Every set bit adds its text in bit order, e.g. status 0x06 adds the texts of bits 1 and 2.
    for (int bit = 0; bit < int(kStatusBitTexts.size()); ++bit)
        if (status >> bit & 1)
            text += translated(kStatusBitTexts[size_t(bit)]);
    refreshRow(at.gateway, at.address);
    log(text + QStringLiteral(" \r\n"));
    return true;
}

bool GearList::takeColour(const Gear &at, const Frame &answer)
{
    GearRecord &gear = m_ctx.data.gear(at.gateway, at.address);
    QString text = translated(QT_TRANSLATE_NOOP("GearList", " success."));
    if (gearcells::colourByTemperature(gear.colourType)) {
        // Register 0 carries the colour type, register 1 the temperature in mirek.
        const auto mirek = answer.answerRegister(1);
        if (!mirek) {
            responseError(-1);
            return false;
        }
        gear.colourTemperature = *mirek;
        // Kelvin is 1000000 / mirek, e.g. 250 gives 4000 K; a reading of 0 is taken as 1, to avoid
        // dividing by zero.
        text += trd(QT_TRANSLATE_NOOP("GearList", " Tc=%dK")).arg(1000000 / std::max<quint32>(*mirek, 1));
    } else {
        const bool white = gearcells::hasWhite(gear.colourType);
        const int channels = white ? 4 : 3;
        // The last channel register must be there; register 0 is the colour type, so RGB needs
        // registers 1 to 3 and leaves colour[3] as it was.
        if (!answer.answerRegister(channels)) {
            responseError(-1);
            return false;
        }
        for (int c = 0; c < channels; ++c)
            gear.colour[size_t(c)] = byteAt(answer.answerRegister(1 + c));
        // The channel letters read the same in every language.
        text += QStringLiteral(" R=%1,G=%2,B=%3").arg(gear.colour[0]).arg(gear.colour[1]).arg(gear.colour[2]);
        if (white)
            text += QStringLiteral(",W=%1").arg(gear.colour[3]);
    }
    refreshRow(at.gateway, at.address);
    log(text + QStringLiteral(" \r\n"));
    return true;
}

void GearList::clearColour(const Gear &at)
{
    GearRecord &gear = m_ctx.data.gear(at.gateway, at.address);
    if (gearcells::colourByTemperature(gear.colourType))
        gear.colourTemperature = 0;
    else
        gear.colour = {};
    refreshRow(at.gateway, at.address);
}

void GearList::markOffline(const Gear &at, bool gatewaySilent)
{
    if (gatewaySilent) {
        // stateKnown is set so the gateway's offline status counts as known.
        GatewayRecord &gateway = m_ctx.data.gateway(at.gateway);
        gateway.status = GatewayRecord::NotAnswering;
        gateway.stateKnown = true;
    }
    GearRecord &gear = m_ctx.data.gear(at.gateway, at.address);
    gear.status = GearRecord::NotAnswering;
    gear.level = 0;
    refreshRow(at.gateway, at.address);
}

// ---- commands ----

void GearList::checkStatus(const QList<int> &rows)
{
    startCommand(Command::CheckStatus, rows);
}

void GearList::readVersion(const QList<int> &rows)
{
    startCommand(Command::ReadVersion, rows);
}

void GearList::startCommand(Command command, const QList<int> &rows)
{
    // Emitted even when the call is then ignored.
    emit scheduleChanging();
    if (m_command != Command::None)
        return;
    m_commandGear.clear();
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        // The gear is named by its "ID" text, M<gateway>A<address>.
        const QString id = m_rows[row].id;
        // E.g. "M3A12" gives a = 2, the gateway from mid(1, 1) = "3" and the address from mid(3) =
        // "12"; a > 1 demands at least one gateway digit.
        const qsizetype a = id.indexOf(u'A');
        bool okGateway = false;
        bool okAddress = false;
        const int gateway = id.mid(1, a - 1).toInt(&okGateway);
        const int address = id.mid(a + 1).toInt(&okAddress);
        if (a > 1 && okGateway && okAddress)
            m_commandGear.append({gateway, address});
    }
    // No usable row: m_command stays None and nothing is sent.
    if (m_commandGear.isEmpty())
        return;
    m_command = command;
    m_commandSteps.clear();
    commandStep();
}

void GearList::commandStep()
{
    // Takes gear from the queue until one has steps: read version has one step; check status has
    // presence and status, plus colour for gear that show colour. Every step goes out even when
    // presence failed. An empty queue ends the command.
    while (m_commandSteps.isEmpty()) {
        if (m_commandGear.isEmpty()) {
            m_command = Command::None;
            return;
        }
        m_commandCurrent = m_commandGear.takeFirst();
        if (m_command == Command::ReadVersion) {
            m_commandSteps = {VersionCommand};
        } else {
            m_commandSteps = {PresenceCommand, StatusCommand};
            if (gearcells::showsColour(m_ctx.data.gear(m_commandCurrent.gateway, m_commandCurrent.address).deviceType))
                m_commandSteps.append(ColourCommand);
        }
    }
    const Tag tag = m_commandSteps.first();
    uint8_t item = p::item::Presence;
    int count = kPresenceCount;
    const char *what = QT_TRANSLATE_NOOP("GearList", "M%dA%d Check grear,");
    switch (tag) {
    case StatusCommand:
        item = p::item::StatusLevel;
        count = kStatusLevelCount;
        what = QT_TRANSLATE_NOOP("GearList", "M%dA%d Query status,");
        break;
    case ColourCommand:
        item = p::item::Colour;
        count = colourCount(m_commandCurrent);
        what = QT_TRANSLATE_NOOP("GearList", "M%dA%d Query colour,");
        break;
    case VersionCommand:
        item = p::item::Version;
        count = kVersionCount;
        what = QT_TRANSLATE_NOOP("GearList", "M%dA%d Read version,");
        break;
    default:
        break;
    }
    const QByteArray request = Frame::readRegisters(uint8_t(m_commandCurrent.gateway),
                                                    p::reg::make(uint8_t(m_commandCurrent.address), item), uint16_t(count));
    const QString description = trd(what).arg(m_commandCurrent.gateway).arg(m_commandCurrent.address);
    if (m_ctx.link.send(requester::GearList, tag, request, answerWaitMs(), description)
        != GatewayLink::SendResult::Queued) {
        // The port closed or the ring is full: the rest of the command cannot go out either.
        m_command = Command::None;
        m_commandGear.clear();
        m_commandSteps.clear();
        return;
    }
    // Ticks rounded up, e.g. with a 1000 ms time-out, a 100 ms margin and 100 ms ticks: (1000 +
    // 100 + 99) / 100 = 11.
    m_commandWait = (answerWaitMs() + kCommandMarginMs + kTickMs - 1) / kTickMs;
}

void GearList::commandStepDone()
{
    // Late calls after the command ended do nothing.
    if (m_command == Command::None)
        return;
    m_commandWait = 0;
    if (!m_commandSteps.isEmpty())
        m_commandSteps.removeFirst();
    commandStep();
}

void GearList::commandAnswer(int tag, const Frame &answer)
{
    // Only the answer to the current step, from the current gear's gateway, is taken; anything
    // else goes to responseError, which, while a command runs, ends the current step.
    if (m_command == Command::None || m_commandSteps.isEmpty() || m_commandSteps.first() != tag
        || answer.address() != m_commandCurrent.gateway) {
        responseError(tag);
        return;
    }
    const Gear &at = m_commandCurrent;
    GearRecord &gear = m_ctx.data.gear(at.gateway, at.address);
    if (answer.isException()) {
        log(translated(QT_TRANSLATE_NOOP("GearList", " Slave time-out.\r\n")));
        switch (tag) {
        case PresenceCommand:
            gear.status = GearRecord::NotAnswering;
            gear.level = 0;
            refreshRow(at.gateway, at.address);
            break;
        case StatusCommand:
            gear.level = 0;
            refreshRow(at.gateway, at.address);
            break;
        case ColourCommand:
            clearColour(at);
            break;
        default:
            break;
        }
        commandStepDone();
        return;
    }
    switch (tag) {
    case PresenceCommand:
        gear.status = GearRecord::Answering;
        refreshRow(at.gateway, at.address);
        log(translated(QT_TRANSLATE_NOOP("GearList", " OK.\r\n")));
        break;
    case StatusCommand:
        // A short answer is only logged here; the step ends all the same.
        takeStatusLevel(at, answer);
        break;
    case ColourCommand:
        takeColour(at, answer);
        break;
    case VersionCommand: {
        if (!answer.answerRegister(0)) {
            log(translated(QT_TRANSLATE_NOOP("GearList", "Response error.\r\n")));
            break;
        }
        const QString version = QString::number(byteAt(answer.answerRegister(0)));
        const QString section = ProjectData::gearSection(at.gateway, at.address);
        // Written only when the version changed, so an unchanged reading causes no write.
        if (m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("VER")) != version)
            m_ctx.store.writeThrough(ProjectFile::Db, section, QStringLiteral("VER"), version);
        // The row is updated only when the gear is shown in this list.
        if (at.gateway == m_gateway && gear.listRow < m_rows.size()) {
            m_rows[gear.listRow].version = version;
            emit rowChanged(gear.listRow);
        }
        log(translated(QT_TRANSLATE_NOOP("GearList", " success.Version=")) + version
            + QStringLiteral(" \r\n"));
        break;
    }
    default:
        break;
    }
    commandStepDone();
}

void GearList::commandTimeout(int tag)
{
    if (m_command == Command::None || m_commandSteps.isEmpty() || m_commandSteps.first() != tag)
        return;
    // Only a presence time-out takes the gear and its gateway offline; other steps just move on.
    if (tag == PresenceCommand)
        markOffline(m_commandCurrent, true);
    commandStepDone();
}

// ---- helpers ----

QString GearList::label(const Gear &gear) const
{
    // A key, the same in every language.
    return QStringLiteral("M%1A%2").arg(gear.gateway).arg(gear.address);
}

void GearList::log(const QString &text)
{
    // Every call both queues the text and asks the sink to write what is pending.
    m_ctx.log.appendPending(text);
    m_ctx.log.writePending();
}

}  // namespace lumaro
