/*
 * Runs the slave dialog in one of three modes. Edit rewrites the name, location and remark of a
 * gear already in the project. AddFromScan reads a gear the scan reported, probing DT8 colour
 * support first where needed, writes it into the project, and when checked walks on through every
 * listed gear. ChangeId reprograms a gear's short address with a fixed sequence of DALI special
 * commands that picks the gear out by its random address. Every exchange goes through send(),
 * which awaits one tag at a time; onAnswer() and onTimeout() dispatch by State, and tick() counts
 * down step delays, the answer guard and the delayed close.
 */
#include "addslave.h"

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
#include "scanresults.h"
#include "softwaresettings.h"
#include "statuspoll.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace lumaro {

namespace {
namespace item = protocol::item;
namespace special = dali::special;
namespace frame = protocol::daliframe;

// Answer bytes: address, function, byte count, then the registers high byte first.
constexpr int kFirstValueByte = 4;       // low byte of the first register
constexpr int kPhysicalMinimumByte = 6;  // low byte of the second
constexpr int kGroupsHighByte = 7;       // groups 8..15
constexpr int kGroupsLowByte = 8;        // groups 0..7
constexpr int kFrameFlagByte = 3;        // of the DALI frame register read
constexpr int kBackwardFrameByte = 4;
// Two checksum bytes follow the data; isNormalAnswer() adds them to its minimum size.
constexpr int kChecksumBytes = 2;

// The DT8 probe selects the colour type as the value item 0x86 reads; a gateway that cannot
// serve colour gear refuses it.
constexpr uint16_t kDt8ProbeValue = 0x012E;

// Device types read with version, physical minimum and groups; the others with the version only.
constexpr int kFullReadCount = 3;
constexpr int kShortReadCount = 1;
// Types 0..15 and the unknown type 255 are read with three registers, all others with one.
constexpr int kFullReadTypeLimit = 16;
constexpr uint8_t kUnknownType = 255;
constexpr uint8_t kColourGearType = 8;

QString translated(const char *text)
{
    return QCoreApplication::translate("CAddSlave", text);
}

int readCount(int deviceType)
{
    // Type 6 gives 3 registers, type 20 gives 1, and type 255 gives 3.
    return deviceType < kFullReadTypeLimit || deviceType == kUnknownType ? kFullReadCount : kShortReadCount;
}

int ticksOf(int ms)
{
    // Rounds up: with 100 ms ticks, 250 ms is (250 + 99) / 100 = 3 ticks; 0 ms gives 0.
    return (ms + AddSlave::kTickMs - 1) / AddSlave::kTickMs;
}

uint8_t byteAt(const Frame &f, int i)
{
    // No bounds check here; callers first check the frame size with isNormalAnswer().
    return uint8_t(f.bytes()[i]);
}

// A normal answer of the expected function from the gateway asked, long enough to hold `bytes`
// bytes before its checksum.
bool isNormalAnswer(const Frame &f, int gateway, uint8_t function, int bytes = 0)
{
    // With the default of 0 only the checksum is required; a full gear read asks for 9 bytes, so
    // the frame must hold at least 11.
    return f.address() == gateway && f.function() == function && f.size() >= bytes + kChecksumBytes;
}
}  // namespace

AddSlave::AddSlave(DeviceContext &context, Mode mode, const QString &text, ScanResults *results,
                   QObject *parent)
    : QObject(parent), m_ctx(context), m_mode(mode), m_results(results)
{
    m_ctx.link.registerRequester(requester::AddSlave, this);
    m_ctx.poll.setEnabled(false);

    if (m_mode == Mode::Edit) {
        // A key that does not parse leaves the dialog without a gear and its button disabled.
        if (const auto gear = parseGearKey(text)) {
            m_gateway = gear->first;
            m_address = gear->second;
            const QString section = ProjectData::gearSection(m_gateway, m_address);
            m_ids = {section};
            m_selectedId = section;
            m_name = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("NAME"));
            m_location = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("LOCATION"));
            m_remark = m_ctx.store.read(ProjectFile::Db, section, QStringLiteral("REMARK"));
        } else {
            m_buttonEnabled = false;
        }
        return;
    }

    // Without results the gateway is 0, which disables the change button and leaves the add list
    // empty.
    m_gateway = m_results ? m_results->gateway() : 0;
    static const QRegularExpression scanText(QStringLiteral("^A(\\d{1,2})T([0-9A-Fa-f]{1,2})$"));
    const QRegularExpressionMatch match = scanText.match(text);
    // A matching text such as A12T06 gives address 12; otherwise m_address keeps its initial
    // value.
    if (match.hasMatch() && match.captured(1).toInt() <= protocol::target::LastShortAddress)
        m_address = match.captured(1).toInt();

    if (m_mode == Mode::ChangeId) {
        for (int a = protocol::target::FirstShortAddress; a <= protocol::target::LastShortAddress; ++a)
            m_ids.append(gearId(a));
        // The list holds every short address, and the gear's own address is preselected when
        // known.
        m_selectedId = m_address >= 0 ? gearId(m_address) : m_ids.first();
        m_buttonEnabled = m_address >= 0 && m_gateway > 0;
        return;
    }

    fillScanIds();
    const QString own = m_address >= 0 ? gearId(m_address) : QString();
    // QStringList::value(0) gives an empty string for an empty list, which selectId() ignores as
    // not listed.
    selectId(m_ids.contains(own) ? own : m_ids.value(0));
    m_buttonEnabled = !m_ids.isEmpty();
}

AddSlave::~AddSlave()
{
    release();
}

std::optional<std::pair<int, int>> AddSlave::parseGearKey(const QString &key)
{
    static const QRegularExpression gearKey(QStringLiteral("^M(\\d{1,2})A(\\d{1,2})$"));
    const QRegularExpressionMatch match = gearKey.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const int g = match.captured(1).toInt();
    const int a = match.captured(2).toInt();
    // M3A12 gives {3, 12}; a gateway outside the project's range or an address above the last
    // short address gives nothing.
    if (g < ProjectData::kFirstGateway || g > ProjectData::kLastGateway || a > protocol::target::LastShortAddress)
        return std::nullopt;
    return std::pair{g, a};
}

QString AddSlave::title() const
{
    switch (m_mode) {
    case Mode::AddFromScan: return translated(QT_TRANSLATE_NOOP("CAddSlave", "Add Slave"));
    case Mode::ChangeId: return translated(QT_TRANSLATE_NOOP("CAddSlave", "Change Slave"));
    case Mode::Edit: break;
    }
    // Edit leaves the switch, so every path returns a text.
    return translated(QT_TRANSLATE_NOOP("CAddSlave", "Edit Slave"));
}

QString AddSlave::buttonText() const
{
    switch (m_mode) {
    case Mode::AddFromScan: return translated(QT_TRANSLATE_NOOP("CAddSlave", "Add"));
    case Mode::ChangeId: return translated(QT_TRANSLATE_NOOP("CAddSlave", "Change"));
    case Mode::Edit: break;
    }
    return translated(QT_TRANSLATE_NOOP("CAddSlave", "Edit"));
}

QString AddSlave::checkText() const
{
    if (m_mode == Mode::ChangeId)
        return translated(QT_TRANSLATE_NOOP("CAddSlave", "Mandatory"));
    // Shows how many gear the chained add would take, for example All add (4).
    return translated(QT_TRANSLATE_NOOP("CAddSlave", "All add (")) + QString::number(m_ids.size()) + u')';
}

bool AddSlave::areTextsEnabled() const
{
    switch (m_mode) {
    // When checked, names come from addresses, so the texts cannot be edited.
    case Mode::AddFromScan: return !m_checked;
    case Mode::ChangeId: return false;
    case Mode::Edit: break;
    }
    return true;
}

void AddSlave::setChecked(bool checked)
{
    // Edit has no checkbox, and an unchanged state emits nothing.
    if (m_mode == Mode::Edit || m_checked == checked)
        return;
    m_checked = checked;
    // Every gear of the chain is named after its address.
    if (m_checked && m_mode == Mode::AddFromScan)
        selectId(m_selectedId);
    emit changed();
}

QString AddSlave::gearId(int address) const
{
    return ProjectData::gearSection(m_gateway, address);
}

int AddSlave::addressOfId(const QString &id)
{
    const auto gear = parseGearKey(id);
    return gear ? gear->second : -1;
}

void AddSlave::fillScanIds()
{
    m_ids.clear();
    if (!m_results || m_gateway <= 0)
        return;
    const auto &entries = m_results->entries();
    for (int i = 0; i < m_results->entryCount(); ++i) {
        const ScanResults::Entry &e = entries[size_t(i)];
        // Skips group and broadcast targets, gear already marked existing and gear the project
        // already holds; several entries of one address yield one id.
        if (!protocol::target::isShortAddress(e.address) || e.exists)
            continue;
        const QString id = gearId(e.address);
        if (!m_ctx.store.readSection(ProjectFile::Db, id) && !m_ids.contains(id))
            m_ids.append(id);
    }
}

int AddSlave::entryType(int address) const
{
    if (m_results) {
        if (const int e = m_results->entryOfAddress(address); e >= 0)
            return m_results->entries()[size_t(e)].deviceType;
    }
    // 255 is also the type that readCount() and startAdding() treat as unknown.
    return kUnknownType;
}

void AddSlave::selectId(const QString &id)
{
    if (!m_ids.contains(id))
        return;
    m_selectedId = id;
    if (m_mode == Mode::AddFromScan)
        m_name = QStringLiteral("Gear") + QString::number(addressOfId(id));
}

void AddSlave::press()
{
    // A press during an exchange or with the button disabled is ignored.
    if (m_state != State::Idle || !m_buttonEnabled)
        return;
    switch (m_mode) {
    case Mode::Edit: {
        if (!acceptName(m_name, m_ctx.prompter))
            return;
        const QString section = ProjectData::gearSection(m_gateway, m_address);
        {
            // The three keys are written under one Batch, and the inner scope ends it before the
            // signals go out.
            ProjectStore::Batch batch(m_ctx.store);
            m_ctx.store.writeThrough(ProjectFile::Db, section, QStringLiteral("NAME"), m_name);
            m_ctx.store.writeThrough(ProjectFile::Db, section, QStringLiteral("LOCATION"), m_location);
            m_ctx.store.writeThrough(ProjectFile::Db, section, QStringLiteral("REMARK"), m_remark);
        }
        emit relabelRequested(m_name);
        emit gearTextsChanged(m_gateway, m_address);
        close();
        return;
    }
    case Mode::AddFromScan:
        if (m_selectedId.isEmpty() || !acceptName(m_name, m_ctx.prompter))
            return;
        // A new press tries again the gear that an earlier chain passed by.
        m_passedBy.clear();
        startAdding();
        return;
    case Mode::ChangeId:
        startChange();
        return;
    }
}

// ---- adding found gear ----

void AddSlave::startAdding()
{
    m_addAddress = addressOfId(m_selectedId);
    m_addType = entryType(m_addAddress);
    m_colourType.reset();
    // Colour gear, and gear of unknown type, first show whether the gateway serves DT8 gear.
    m_addStep = m_addType == kColourGearType || m_addType == kUnknownType ? AddStep::Dt8Probe : AddStep::ReadGear;
    m_state = State::Adding;
    m_buttonEnabled = false;
    // The first request goes out from tick() after the step delay, not at once.
    m_delayTicks = ticksOf(kStepDelayMs);
    emit changed();
}

void AddSlave::sendAddStep()
{
    const auto g = uint8_t(m_gateway);
    const auto a = uint8_t(m_addAddress);
    const QString id = gearId(m_addAddress);
    const int wait = m_ctx.settings.comTimeout;
    // Stays false when the link refuses the request; addFailed() with an empty text then ends the
    // add without a log line.
    bool queued = false;
    switch (m_addStep) {
    case AddStep::Dt8Probe:
        queued = send(Dt8ProbeTag, Frame::writeRegister(g, protocol::reg::make(a, item::Dt8Select), kDt8ProbeValue),
                      wait, translated(QT_TRANSLATE_NOOP("CAddSlave", "Searching for DT8 colour type ")) + id + QStringLiteral(" ...  "));
        break;
    case AddStep::Dt8ColourType:
        queued = send(Dt8ColourTypeTag, Frame::readRegisters(g, protocol::reg::make(a, item::Dt8Value), 1),
                      wait, translated(QT_TRANSLATE_NOOP("CAddSlave", "DT8 supply colour type ")) + id + QStringLiteral(" ...  "));
        break;
    case AddStep::ReadGear:
        queued = send(ReadGearTag, Frame::readRegisters(g, protocol::reg::make(a, item::Version), uint16_t(readCount(m_addType))),
                      wait, translated(QT_TRANSLATE_NOOP("CAddSlave", "Searching for device ")) + id + QStringLiteral(" ...  "));
        break;
    }
    // The link turned the request away (port closed, ring full): the chain ends here rather
    // than wait for an answer that cannot come.
    if (!queued)
        addFailed(QString());
}

void AddSlave::addAnswer(int tag, const Frame &answer)
{
    const bool fromGateway = answer.address() == m_gateway;
    switch (tag) {
    case Dt8ProbeTag:
        // An exception from the gateway means it refused the colour select.
        if (fromGateway && answer.isException()) {
            gearFailed(translated(QT_TRANSLATE_NOOP("CAddSlave", "Fail.This gateway may not support this type of lamp.\r\n")));
        } else if (isNormalAnswer(answer, m_gateway, protocol::function::WriteRegister)) {
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Success.\r\n")));
            m_addStep = AddStep::Dt8ColourType;
            // Each following step is sent from tick() after the step delay.
            m_delayTicks = ticksOf(kStepDelayMs);
        } else {
            gearFailed(translated(QT_TRANSLATE_NOOP("CAddSlave", "Failure.\r\n")));
        }
        return;
    case Dt8ColourTypeTag:
        if (fromGateway && answer.isException()) {
            // An exception here does not stop the add: the default colour type is stored instead.
            m_colourType = kDefaultColourType;
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Return timeout, set as the default TC type.\r\n")));
        } else if (isNormalAnswer(answer, m_gateway, protocol::function::ReadRegisters, kFirstValueByte + 1)) {
            // The colour type is the low byte of the one register read.
            m_colourType = byteAt(answer, kFirstValueByte);
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Success.Return")) + QString::number(*m_colourType)
                      + QStringLiteral("\r\n"));
        } else {
            gearFailed(translated(QT_TRANSLATE_NOOP("CAddSlave", "Failure.\r\n")));
            return;
        }
        m_addStep = AddStep::ReadGear;
        m_delayTicks = ticksOf(kStepDelayMs);
        return;
    case ReadGearTag: {
        const int count = readCount(m_addType);
        // A full read must reach the group bytes (9 bytes before the checksum), a short one only
        // the version's low byte (5).
        const int lastByte = count == kFullReadCount ? kGroupsLowByte : kFirstValueByte;
        if (!isNormalAnswer(answer, m_gateway, protocol::function::ReadRegisters, lastByte + 1)) {
            gearFailed(translated(QT_TRANSLATE_NOOP("CAddSlave", "Failure.\r\n")));
            return;
        }
        storeGear(answer, count);
        logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Success.\r\n")));
        gearAdded();
        return;
    }
    default: return;
    }
}

void AddSlave::storeGear(const Frame &answer, int count)
{
    const QString section = gearId(m_addAddress);
    // The gear enters the project whole or not at all: every key in one rewrite of db.ctt, and
    // only once its data was read (a colour type alone would make a nameless gear).
    ProjectStore::Batch batch(m_ctx.store);
    const auto write = [&](const QString &key, const QString &value) {
        m_ctx.store.writeThrough(ProjectFile::Db, section, key, value);
    };
    write(QStringLiteral("NAME"), m_name);
    write(QStringLiteral("LOCATION"), m_location);
    write(QStringLiteral("REMARK"), m_remark);
    // The type as two upper-case hex digits: 6 gives 06, 255 gives FF.
    write(QStringLiteral("MODEL"), QStringLiteral("%1").arg(m_addType, 2, 16, QLatin1Char('0')).toUpper());
    // Present only after a DT8 probe succeeded.
    if (m_colourType)
        write(QStringLiteral("COLOUR_TYPE"), QString::number(*m_colourType));
    write(QStringLiteral("VER"), QString::number(byteAt(answer, kFirstValueByte)));
    // A one-register read has no physical minimum or groups; the Batch still ends here with what
    // was written.
    if (count != kFullReadCount)
        return;
    write(QStringLiteral("PHYMIN"), QString::number(byteAt(answer, kPhysicalMinimumByte)));
    // Groups 8..15 are in the high byte and 0..7 in the low byte: bytes 0x01 and 0x04 give 0x0104,
    // so GROUP2 and GROUP8 are TRUE.
    const int groups = byteAt(answer, kGroupsHighByte) << 8 | byteAt(answer, kGroupsLowByte);
    for (int g = 0; g < protocol::target::GroupCount; ++g)
        write(QStringLiteral("GROUP%1").arg(g), (groups >> g & 1) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void AddSlave::addFailed(const QString &logText)
{
    // An empty text logs nothing.
    if (!logText.isEmpty())
        logResult(logText);
    // Ends the whole add: the state returns to Idle and the button can be pressed again.
    m_awaited.reset();
    m_delayTicks = 0;
    m_state = State::Idle;
    m_buttonEnabled = true;
    emit changed();
}

void AddSlave::gearFailed(const QString &logText)
{
    // Outside the chain, a failed gear ends the add like any other failure.
    if (!m_checked) {
        addFailed(logText);
        return;
    }
    // A gear that the gateway cannot read (two gear sharing a short address answer nothing
    // readable) must not end "All add" for the gear behind it, nor catch every later press
    // again: the chain passes it by, and it stays in the list for the installer.
    logResult(logText);
    m_awaited.reset();
    m_delayTicks = 0;
    // nextOfChain() skips the ids in m_passedBy.
    m_passedBy.append(gearId(m_addAddress));
    nextOfChain();
}

void AddSlave::gearAdded()
{
    // Once marked existing, the gear is left out by fillScanIds() next time.
    if (m_results)
        m_results->markExists(m_addAddress);
    m_state = State::Idle;
    // A single add closes the dialog on success.
    if (!m_checked) {
        close();
        return;
    }
    nextOfChain();
}

void AddSlave::nextOfChain()
{
    m_state = State::Idle;
    // The list is rebuilt from the results and the project, so gear already added drop out.
    fillScanIds();
    if (m_ids.isEmpty()) {
        // Nothing left to add closes the dialog.
        close();
        return;
    }
    for (const QString &id : std::as_const(m_ids)) {
        if (!m_passedBy.contains(id)) {
            selectId(id);
            startAdding();
            return;
        }
    }
    // Only gear that could not be read are left: the dialog stays open and lists them.
    selectId(m_ids.first());
    // The chain stops with the button enabled, so the installer can act on the gear that remain.
    m_buttonEnabled = true;
    emit changed();
}

// ---- changing the short address ----

void AddSlave::startChange()
{
    // The selected id gives the new address; m_address is still the gear's current one.
    m_newAddress = addressOfId(m_selectedId);
    const int row = m_results ? m_results->rowOfAddress(m_address) : -1;
    // Without its random address the gear cannot be picked out on the bus: a search address
    // made up of empty cells would give the new address to whatever gear matches it.
    if (row < 0 || !m_results->row(row).randomAddress || m_newAddress < 0) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CAddSlave", "Changed ID Failure")));
        return;
    }
    // Split below into its high, middle and low bytes: 0x123456 gives 0x12, 0x34 and 0x56.
    const uint32_t random = *m_results->row(row).randomAddress;
    // INITIALISE must come twice within 100 ms; WITHDRAW and TERMINATE go twice as well, so that
    // one lost frame leaves no gear selected or initialised.
    constexpr uint8_t Send = frame::FlagSend;
    constexpr uint8_t SendTwice = frame::FlagSend | frame::FlagTwice;
    constexpr uint8_t Query = frame::FlagSend | frame::FlagAnswer;
    // Checked ("Mandatory") initialises all gear; otherwise only the gear at the current address.
    const uint8_t initialise = m_checked ? special::InitialiseAll : special::addressByte(m_address);
    // The query step is followed, after kDaliAnswerDelayMs, by a read of the gateway's DALI frame
    // register that fetches the gear's backward frame.
    m_frameSteps = {
        {false, special::Initialise, initialise, SendTwice, 0},
        {false, special::SearchAddrH, uint8_t(random >> 16), Send, 0},
        {false, special::SearchAddrM, uint8_t(random >> 8), Send, 0},
        {false, special::SearchAddrL, uint8_t(random), Send, 0},
        {false, special::ProgramShortAddress, special::addressByte(m_newAddress), Send, 0},
        {false, special::QueryShortAddress, 0, Query, 0},
        {true, 0, 0, 0, kDaliAnswerDelayMs},
        {false, special::Withdraw, 0, SendTwice, 0},
        {false, special::Terminate, 0, SendTwice, 0},
    };
    m_frameIndex = 0;
    // Both flags start clear; success needs m_changeChecked set by the read-back and no failure.
    m_changeFailed = false;
    m_changeChecked = false;
    m_state = State::Changing;
    m_buttonEnabled = false;
    emit changed();
    sendFrameStep();
}

void AddSlave::sendFrameStep()
{
    const FrameStep &step = m_frameSteps.at(m_frameIndex);
    const auto g = uint8_t(m_gateway);
    const QString label = ProjectData::gatewaySection(m_gateway);
    bool queued = false;
    // The read step allows the extra answer margin on top of the time-out.
    if (step.readAnswer) {
        queued = send(DaliAnswerTag, Frame::readRegisters(g, protocol::reg::DaliFrame, 1),
                      m_ctx.settings.comTimeout + kAnswerMarginMs,
                      label + translated(QT_TRANSLATE_NOOP("CAddSlave", " Get dali cmd query ...  ")));
    } else {
        // Each command step writes four bytes, that is two registers: command, data, marker and
        // control flags.
        const char values[] = {char(step.command), char(step.data), char(frame::Marker), char(step.control)};
        queued = send(DaliCommandTag, Frame::writeRegisters(g, protocol::reg::DaliFrame, QByteArrayView(values, sizeof values)),
                      m_ctx.settings.comTimeout, label + translated(QT_TRANSLATE_NOOP("CAddSlave", " Send dali cmd  ...  ")));
    }
    if (!queued) {
        // Every later request would be refused as well (port closed, ring full).
        m_changeFailed = true;
        // endChange() is called at once, and the remaining steps are not sent.
        endChange();
    }
}

void AddSlave::frameAnswer(int tag, const Frame &answer)
{
    if (tag == DaliCommandTag) {
        // A command that is not acknowledged marks the change failed, but the sequence goes on.
        if (isNormalAnswer(answer, m_gateway, protocol::function::WriteRegisters)) {
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "OK.\r\n")));
        } else {
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Failure.\r\n")));
            m_changeFailed = true;
        }
    } else if (tag == DaliAnswerTag) {
        if (!isNormalAnswer(answer, m_gateway, protocol::function::ReadRegisters, kBackwardFrameByte + 1)) {
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Failure.\r\n")));
            m_changeFailed = true;
        } else if (byteAt(answer, kFrameFlagByte) == frame::BackwardFrame) {
            const uint8_t backward = byteAt(answer, kBackwardFrameByte);
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Success.Address=")) + QString::number(backward >> 1)
                      + QStringLiteral("\r\n"));
            // The change counts as confirmed only if the answer equals the address byte of the new
            // address.
            m_changeChecked = backward == special::addressByte(m_newAddress);
        } else {
            // A missing backward frame sets no failure flag, but m_changeChecked stays false, so
            // endChange() still reports failure.
            logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Slave time-out.\r\n")));
        }
    }
    nextFrameStep();
}

void AddSlave::nextFrameStep()
{
    // WITHDRAW and TERMINATE go out whatever happened before, so that no gear is left in its
    // initialise state.
    if (++m_frameIndex >= m_frameSteps.size()) {
        endChange();
        return;
    }
    // A delayed step (the answer read) is sent from tick(); the others follow at once.
    const int delay = m_frameSteps.at(m_frameIndex).delayMs;
    if (delay > 0)
        m_delayTicks = ticksOf(delay);
    else
        sendFrameStep();
}

void AddSlave::endChange()
{
    m_awaited.reset();
    m_delayTicks = 0;
    // A failed step or an unconfirmed address ends in a warning and leaves the results unchanged.
    if (m_changeFailed || !m_changeChecked) {
        m_state = State::Idle;
        m_buttonEnabled = true;
        emit changed();
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CAddSlave", "Changed ID Failure")));
        return;
    }
    m_ctx.prompter.inform(translated(QT_TRANSLATE_NOOP("CAddSlave", "Changed ID Success")));
    if (m_results) {
        // The scan row follows the gear to its new address.
        if (const int row = m_results->rowOfAddress(m_address); row >= 0)
            m_results->moveRow(row, m_newAddress);
    }
    m_address = m_newAddress;
    m_state = State::Closing;
    // The dialog closes from tick() after kCloseDelayMs.
    m_delayTicks = ticksOf(kCloseDelayMs);
    emit changed();
}

// ---- the exchanges ----

bool AddSlave::send(int tag, const QByteArray &request, int waitMs, const QString &description)
{
    if (m_ctx.link.sendWithNotice(requester::AddSlave, tag, request, waitMs, description)
        != GatewayLink::SendResult::Queued)
        return false;
    // Only the last tag is awaited; onAnswer() drops answers that carry other tags.
    m_awaited = tag;
    // The link reports an answer or a time-out within the wait once the request has left; one
    // request of another window may be ahead of it. A request that the link dropped unsent (its
    // port was closed) is given up after that.
    m_guardTicks = ticksOf(waitMs + m_ctx.settings.comTimeout + kAnswerMarginMs) + 1;
    return true;
}

void AddSlave::onAnswer(int tag, const Frame &answer)
{
    if (!m_awaited || *m_awaited != tag)
        return;
    // Cleared before dispatch so that a handler can send the next request.
    m_awaited.reset();
    if (m_state == State::Adding)
        addAnswer(tag, answer);
    else if (m_state == State::Changing)
        frameAnswer(tag, answer);
}

void AddSlave::onTimeout(int tag)
{
    if (!m_awaited || *m_awaited != tag)
        return;
    m_awaited.reset();
    if (m_state == State::Adding) {
        // A time-out while adding ends the whole add, even in a chain.
        addFailed(translated(QT_TRANSLATE_NOOP("CAddSlave", "Time-out.\r\n")));
    } else if (m_state == State::Changing) {
        logResult(translated(QT_TRANSLATE_NOOP("CAddSlave", "Time-out.\r\n")));
        m_changeFailed = true;
        // While changing, the sequence goes on so that WITHDRAW and TERMINATE still go out.
        nextFrameStep();
    }
}

void AddSlave::tick()
{
    // The guard runs first; a guard time-out while changing may itself set a new delay.
    if (m_awaited && --m_guardTicks <= 0)
        onTimeout(*m_awaited);
    // Zero means no delay is pending; a delay of 3 fires on the third tick (3, 2, 1, 0).
    if (m_delayTicks <= 0 || --m_delayTicks > 0)
        return;
    switch (m_state) {
    case State::Adding: sendAddStep(); break;
    case State::Changing: sendFrameStep(); break;
    case State::Closing: close(); break;
    case State::Idle:
    case State::Closed: break;
    }
}

void AddSlave::logResult(const QString &text)
{
    m_ctx.log.appendPending(text);
    m_ctx.log.writePending();
}

void AddSlave::release()
{
    // Both close() and the destructor call it; only the first call acts.
    if (m_released)
        return;
    m_released = true;
    m_ctx.link.unregisterRequester(requester::AddSlave);
    m_ctx.poll.setEnabled(true);
}

void AddSlave::close()
{
    // A second call emits nothing.
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_awaited.reset();
    m_delayTicks = 0;
    release();
    // Refreshes are asked for only when the gateway number is above 0.
    if (m_gateway > 0) {
        emit subtreeRefreshRequested(m_gateway);
        emit gearListRefillRequested(m_gateway);
    }
    emit finished();
}

}  // namespace lumaro
