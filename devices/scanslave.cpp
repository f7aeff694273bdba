/*
 * Runs the scan window's exchange with one gateway as a tick-driven state machine. Each request
 * goes out through the shared link under the ScanSlave requester with a tag, and onAnswer or
 * onTimeout matches it against m_awaitTag and the current Step before moving on. A scan starts the
 * gateway's own search and polls its state every other second. It then reads the count and each
 * result, asks every row's gear for its type and random address, and marks doubtful rows in
 * ScanResults. Flashing runs alongside on its own countdown; construction registers the requester
 * and stops the status poll, and release() undoes both once.
 */
#include "scanslave.h"

#include "dalicommand.h"
#include "devicecontext.h"
#include "frame.h"
#include "logsink.h"
#include "printftext.h"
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

namespace p = protocol;

namespace {

// The context must match the one given in each QT_TRANSLATE_NOOP below, or the lookup misses the
// stored strings.
QString translated(const char *source)
{
    return QCoreApplication::translate("CScanSlave", source);
}

// Bytes of a read answer: address, function, byte count, then the registers high byte first.
constexpr int kHighByte = 3;
constexpr int kLowByte = 4;
// The random address comes in two registers: byte 3 low, byte 4 middle, byte 6 high byte.
constexpr int kRandomLow = 3;
constexpr int kRandomMiddle = 4;
constexpr int kRandomHigh = 6;
// Minimum answer sizes for isRead: one register, then two more bytes for a second register.
constexpr int kOneRegisterAnswer = 7;
constexpr int kTwoRegisterAnswer = 9;
constexpr int kSecondsPerMinute = 60;
// Bit 0 of the gateway's status flags: the scan still runs.
constexpr uint8_t kStillScanning = p::gatewayflag::Busy;

// Registers of the read-results exchange: the first is written with 0, the second is read for the
// count, and the third is read once per result.
constexpr uint16_t kPrepareRegister = 0x50EC;
constexpr uint16_t kCountRegister = 0x50EE;
constexpr uint16_t kNextResultRegister = 0x50F0;

bool isRead(const Frame &answer, int size)
{
    // Only the function code and a minimum length are checked; the length keeps byteOf inside the
    // answer for the byte indexes above.
    return answer.function() == p::function::ReadRegisters && answer.size() >= size;
}

bool isWrite(const Frame &answer)
{
    // A write answer is recognised by its function code alone, with no length check.
    return answer.function() == p::function::WriteRegister;
}

uint8_t byteOf(const Frame &answer, int i)
{
    return uint8_t(answer.bytes().at(i));
}

QString hexType(int type)
{
    // Two upper-case hex digits, zero-padded: 10 gives "0A" and 255 gives "FF".
    return QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

ScanSlave::ScanSlave(DeviceContext &context, int gateway, QObject *parent)
    : QObject(parent), m_ctx(context), m_gateway(gateway), m_results(gateway)
{
    m_ctx.link.registerRequester(requester::ScanSlave, this);
    // The status poll stays off while this object holds the link, so its requests do not mix with
    // the scan's; release() turns it back on.
    m_ctx.poll.setEnabled(false);
    // A request in flight when the port closes gets neither answer nor time-out.
    connect(&m_ctx.link, &GatewayLink::closed, this, &ScanSlave::linkClosed);
    m_progress = 0;
    // With no results yet, every short address 0..GearCount - 1 is offered for selection.
    fillSelectId();
}

ScanSlave::~ScanSlave()
{
    release();
}

QString ScanSlave::gatewayId() const
{
    return ProjectData::gatewaySection(m_gateway);
}

QStringList ScanSlave::addressIds() const
{
    QStringList ids;
    // Gives one section name per short address, including addresses the scan did not find.
    for (int a = 0; a < p::target::GearCount; ++a)
        ids << ProjectData::gearSection(m_gateway, a);
    return ids;
}

bool ScanSlave::isManualAddAvailable() const
{
    return m_ctx.settings.manuallyAddId;
}

int ScanSlave::answerWaitMs() const
{
    return m_ctx.settings.comTimeout;
}

void ScanSlave::log(const QString &text)
{
    m_ctx.log.appendPending(text);
    // Each line is written at once, so the log follows the scan while it runs.
    m_ctx.log.writePending();
}

void ScanSlave::setStep(Step step, int countdownMs)
{
    m_step = step;
    // The countdown matters only for the steps that tick() counts down; the others wait for an
    // answer or for the link's time-out.
    m_countdownMs = countdownMs;
}

bool ScanSlave::needsTicks() const
{
    // After close(), nothing is ticked whatever the step.
    return !m_closed && (m_step != Step::Idle || isFlashing());
}

// ---------------------------------------------------------------------------------------------
// Scan modes

void ScanSlave::setDangerConfirmed(bool confirmed)
{
    m_dangerConfirmed = confirmed;
    emit changed();
}

void ScanSlave::chooseMode(ScanMode mode)
{
    // Expand needs no confirmation. The other two modes need the danger box checked and two
    // confirmations, and any refusal falls back to Expand.
    bool yes = true;
    switch (mode) {
    case ScanMode::Expand:
        m_ctx.prompter.inform(translated(QT_TRANSLATE_NOOP("CScanSlave", "The mode is only missing short address of device addigned address.")));
        break;
    case ScanMode::Anew:
        yes = m_dangerConfirmed
              && m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Anew mode is generally used during the first debug of the project. It is recommended not to use it later. Do you want to continue ?")))
              && m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This is a very devastating operation. This Anew mode will delete the addresses and parameters of all slave devices, and then reassign the new addresses. Do you want to continue?")));
        break;
    case ScanMode::Location:
        yes = m_dangerConfirmed
              && m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Location mode is generally used when the slave device has duplicate addresses. Do you want to continue?")))
              && m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Location will delete the parameters and address of the slave that specifies this address, and then reassign a new address for it. Do you want to continue?")));
        break;
    }
    m_scanMode = yes ? mode : ScanMode::Expand;
    // Emitted in every case, including after a fall-back to Expand, so listeners always learn the
    // mode actually kept.
    emit scanModeChanged(m_scanMode);
    emit changed();
}

void ScanSlave::setLocationAddress(int address)
{
    // Values outside the short-address range are ignored, so a Location scan always sends a short
    // address as its control value.
    if (p::target::isShortAddress(address))
        m_locationAddress = address;
}

// ---------------------------------------------------------------------------------------------
// Requests

bool ScanSlave::send(int tag, const QByteArray &payload, const QString &description, bool userAction)
{
    // Only user-started requests go through sendWithNotice. The same flag decides in refused()
    // whether a closed port ends the step silently.
    const GatewayLink::SendResult result = userAction
        ? m_ctx.link.sendWithNotice(requester::ScanSlave, tag, payload, answerWaitMs(), description)
        : m_ctx.link.send(requester::ScanSlave, tag, payload, answerWaitMs(), description);
    if (result == GatewayLink::SendResult::Queued)
        return true;
    refused(tag, result, userAction);
    return false;
}

void ScanSlave::refused(int tag, GatewayLink::SendResult result, bool userAction)
{
    // The link turned the request away (the port is closed, the ring is full): its answer and
    // its time-out will never come, so the sequence waiting for it ends here with the failure
    // of its step. A closed port the user was just told about needs no second message.
    if (userAction && result == GatewayLink::SendResult::PortClosed) {
        setStep(Step::Idle);
        m_awaitTag = -1;
        resetControls();
        return;
    }
    // Every other refusal ends the step as an immediate time-out would, including its warning.
    timeoutFailure(tag, true);
}

// ---------------------------------------------------------------------------------------------
// The scan

bool ScanSlave::isScanRunning() const
{
    return m_step == Step::Starting || m_step == Step::Scanning || m_step == Step::PollingState;
}

void ScanSlave::scan()
{
    if (m_closed || !m_controls.scan)
        return;
    if (!m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "It will take several minutes, but not more than 15 minutes,Are you sure to scan?"))))
        return;
    // The control value written to the gateway is the Expand value by default, the Anew value, or,
    // for Location, the chosen short address itself.
    uint8_t value = kExpandValue;
    switch (m_scanMode) {
    case ScanMode::Expand:
        if (!m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "The mode is only missing short address of device addigned address, Do you want to continue?"))))
            return;
        break;
    case ScanMode::Anew:
        if (!m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Anew mode is generally used during the first debug of the project. It is recommended not to use it later. Do you want to continue ?")))
            || !m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This is a very devastating operation. This Anew mode will delete the addresses and parameters of all slave devices, and then reassign the new addresses. Do you want to continue?"))))
            return;
        value = kAnewValue;
        break;
    case ScanMode::Location:
        if (!m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Location mode is generally used when the slave device has duplicate addresses. Do you want to continue?")))
            || !m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "This Location will delete the parameters and address of the slave that specifies this address, and then reassign a new address for it. Do you want to continue?"))))
            return;
        value = uint8_t(m_locationAddress);
        break;
    }
    // The earlier sequence is ended before the start request goes out, so a refusal of this
    // request is handled from Idle.
    m_awaitTag = -1;
    setStep(Step::Idle);
    m_origin = Origin::Scan;
    const QString description = gatewayId() + translated(QT_TRANSLATE_NOOP("CScanSlave", " Start scan slave  ...  "));
    // If the link refuses the request, the old results stay; prepareExchange runs only once the
    // start request is queued.
    if (!send(ScanControlTag, Frame::writeRegister(uint8_t(m_gateway), p::reg::ScanControl, value), description, true)) {
        emit changed();
        return;
    }
    prepareExchange();
    setStep(Step::Starting);
    m_awaitTag = ScanControlTag;
    emit changed();
}

void ScanSlave::prepareExchange()
{
    // Whatever sequence ran before is done with; its late answers find another step.
    m_results.clear();
    m_countText.clear();
    m_seconds = m_minutes = m_clockTicks = m_secondMs = 0;
    m_resultCount = m_resultsRead = m_row = 0;
    m_manualRow = -1;
    m_selectedRow = -1;
    // All buttons stay disabled until resetControls() runs, either at the end of the sequence or
    // on a failure.
    m_controls.scan = m_controls.add = m_controls.changeId = m_controls.readLast = false;
    endFlashing();
    m_controls.flashBoxes = false;
    m_flashMode = FlashMode::AddressingTest;
    m_controls.selectId = false;
}

void ScanSlave::startAnswered()
{
    log(translated(QT_TRANSLATE_NOOP("CScanSlave", "Success. It takes a few minutes to wait ")));
    m_seconds = m_minutes = m_clockTicks = m_secondMs = 0;
    // From here the progress counts the seconds within the current minute.
    m_progress = 0;
    m_statusText = QStringLiteral("00:00");
    m_awaitTag = -1;
    setStep(Step::Scanning);
}

void ScanSlave::secondTick()
{
    ++m_seconds;
    ++m_progress;
    // At second 60 the clock rolls over: 00:59 becomes 01:00 and the progress restarts at 1.
    if (m_seconds == kSecondsPerMinute) {
        m_progress = 1;
        m_seconds = 0;
        ++m_minutes;
    }
    m_statusText = QString::asprintf("%02d:%02d", m_minutes, m_seconds);
    if (m_minutes > kLastMinute) {
        log(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan timeout,please check the communication.\r\n")));
        setStep(Step::Idle);
        resetControls();
        emit changed();
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan timeout,please check the communication.")));
        return;
    }
    // The state is asked for on the first, third, fifth ... second, so that the request of
    // second 59 closes the log line of each minute.
    if (m_clockTicks++ % 2 == 0)
        sendScanState();
    emit changed();
}

void ScanSlave::sendScanState()
{
    // Only the poll at m_seconds == 59 ends its log mark with a line break.
    const QString description = m_seconds == kSecondsPerMinute - 1 ? QStringLiteral("?\r\n") : QStringLiteral("?");
    // While the step is PollingState, tick() does not call secondTick; the clock resumes when the
    // answer returns the step to Scanning.
    setStep(Step::PollingState);
    m_awaitTag = ScanStateTag;
    send(ScanStateTag, Frame::readRegisters(uint8_t(m_gateway), p::reg::StatusFlags, 1), description);
}

void ScanSlave::readLastResults()
{
    if (m_closed || !m_controls.readLast)
        return;
    // Any running sequence is dropped and the results are cleared before the stored results are
    // read.
    m_awaitTag = -1;
    setStep(Step::Idle);
    prepareExchange();
    // Marks the Read last box as checked for this run; resetControls clears it again.
    m_controls.readLastChecked = true;
    // With origin ReadLast, the prepare request counts as a user action and the final check uses
    // the general warning.
    m_origin = Origin::ReadLast;
    emit changed();
    sendPrepare();
}

void ScanSlave::sendPrepare()
{
    setStep(Step::Preparing);
    m_awaitTag = PrepareTag;
    send(PrepareTag, Frame::writeRegister(uint8_t(m_gateway), kPrepareRegister, 0),
         translated(QT_TRANSLATE_NOOP("CScanSlave", "Read scan results ...")), m_origin == Origin::ReadLast);
    emit changed();
}

void ScanSlave::sendCount()
{
    setStep(Step::Counting);
    m_awaitTag = CountTag;
    // The progress restarts at 1 for the reading phase and grows by one per queried row.
    m_progress = 1;
    send(CountTag, Frame::readRegisters(uint8_t(m_gateway), kCountRegister, 1),
         translated(QT_TRANSLATE_NOOP("CScanSlave", "Check scan results ...")));
    emit changed();
}

void ScanSlave::sendNextResult()
{
    // Once every counted result has been read, answered or timed out, the rows are queried from
    // row 0.
    if (m_resultsRead >= m_resultCount) {
        m_row = 0;
        queryRow();
        return;
    }
    // This countdown acts as the result's own time-out; an answer that comes first replaces it
    // with the next request's countdown.
    setStep(Step::ReadingResult, sequenceWaitMs());
    m_awaitTag = NextResultTag;
    send(NextResultTag, Frame::readRegisters(uint8_t(m_gateway), kNextResultRegister, 1), QString());
}

void ScanSlave::resultRead(const Frame &answer)
{
    const uint8_t address = byteOf(answer, kHighByte);
    const uint8_t type = byteOf(answer, kLowByte);
    // The entry is added even for an address of 64 or more; when the table is full, addEntry
    // returns -1, which is ignored here.
    m_results.addEntry(address, type);
    // An address from 64 on (255: the entry is empty) is counted but has no row.
    if (p::target::isShortAddress(address)) {
        ScanResults::Row row;
        row.id = ProjectData::gearSection(m_gateway, address);
        row.address = address;
        row.reportedType = type;
        row.model = m_ctx.store.deviceTypeName(type);
        // The row says Exist when the project already has gear present at this address.
        row.exists = m_ctx.data.gear(m_gateway, address).present;
        m_results.appendRow(row);
        // The entry gets the same flag, and markExists also emits rowChanged for the row just
        // appended.
        if (row.exists)
            m_results.markExists(address);
        // For example, "3pcs" after the third row.
        m_countText = QString::number(m_results.rowCount()) + QStringLiteral("pcs");
    }
}

void ScanSlave::queryRow()
{
    // After the last row, checkResults runs once the kCheckDelayMs countdown ends.
    if (m_row >= m_results.rowCount()) {
        m_awaitTag = -1;
        setStep(Step::CheckDue, kCheckDelayMs);
        emit changed();
        return;
    }
    // Each row is asked for its type first; the answer, or the end of the countdown, moves on to
    // the row's random address.
    setStep(Step::QueryingType, sequenceWaitMs());
    m_awaitTag = DeviceTypeTag;
    sendRowQuery(DeviceTypeTag, m_row);
}

void ScanSlave::sendRowQuery(int tag, int row)
{
    const auto address = uint8_t(m_results.row(row).address);
    // The type is read as one register and the random address as two, from registers built from
    // the short address and the item.
    if (tag == DeviceTypeTag)
        send(tag, Frame::readRegisters(uint8_t(m_gateway), p::reg::make(address, p::item::DeviceType), 1), QString());
    else
        send(tag, Frame::readRegisters(uint8_t(m_gateway), p::reg::make(address, p::item::RandomAddress), 2), QString());
}

void ScanSlave::rowAnswered(int tag, int row, const Frame &answer)
{
    // An exception answer (the gear did not answer, or two answered at once) leaves the cells
    // empty; the check marks them.
    if (row < 0 || row >= m_results.rowCount() || answer.isException())
        return;
    // The row is copied, changed and written back, so updateRow emits rowChanged.
    ScanResults::Row r = m_results.row(row);
    // The type is the register's low byte. The random address joins the high, middle and low
    // bytes: 0x12 at byte 6, 0x34 at byte 4 and 0x56 at byte 3 give 0x123456.
    if (tag == DeviceTypeTag)
        r.gearType = byteOf(answer, kLowByte);
    else
        r.randomAddress = uint32_t(byteOf(answer, kRandomHigh)) << 16 | uint32_t(byteOf(answer, kRandomMiddle)) << 8
                          | byteOf(answer, kRandomLow);
    m_results.updateRow(row, r);
}

std::pair<bool, bool> ScanSlave::checkRow(int index)
{
    ScanResults::Row r = m_results.row(index);
    // A missing type or random address marks the ID. The model is marked only when a type came
    // back and its hex text differs from the reported type, e.g. gear 0x06 against reported 0x08.
    r.idMarked = !r.randomAddress || !r.gearType;
    r.modelMarked = r.gearType && hexType(*r.gearType) != hexType(r.reportedType);
    m_results.updateRow(index, r);
    return {r.idMarked, r.modelMarked};
}

void ScanSlave::checkResults()
{
    QString ids;
    bool marked = false;
    for (int i = 0; i < m_results.rowCount(); ++i) {
        const auto [idMarked, modelMarked] = checkRow(i);
        // Every ID is followed by a comma, the last one included, e.g. "M1A3,M1A9,".
        if (idMarked)
            ids += m_results.row(i).id + QLatin1Char(',');
        marked = marked || idMarked || modelMarked;
    }
    // The controls come back before any warning, and a warning is shown only when some row was
    // marked.
    setStep(Step::Idle);
    m_awaitTag = -1;
    resetControls();
    emit changed();
    if (!marked)
        return;
    if (m_origin == Origin::Scan)
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "It is detected that the  %s may an address conflict or communication failure,please check."))
                                .replace(QLatin1String("%s"), ids));
    else
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "It is detected that the red ID may off line or address conflict or communication failure,red Model inconsistent device types. please check.")));
}

// ---------------------------------------------------------------------------------------------
// Controls

void ScanSlave::resetControls()
{
    // Every control becomes available again, the Read last box clears, any flashing stops and the
    // progress bar shows full.
    m_controls.scan = m_controls.add = m_controls.changeId = m_controls.readLast = true;
    m_controls.flashBoxes = m_controls.intervalList = m_controls.modeList = true;
    m_controls.readLastChecked = false;
    endFlashing();
    m_controls.selectId = false;
    m_progress = kProgressMax;
    // The selectable IDs are rebuilt from the current entries.
    fillSelectId();
}

void ScanSlave::fillSelectId()
{
    m_selectIdAddresses.clear();
    // Only addresses with no entry in the result table are offered: entries at 0 and 2 leave 1, 3,
    // 4 and so on.
    for (int a = 0; a < p::target::GearCount; ++a)
        if (m_results.entryOfAddress(a) < 0)
            m_selectIdAddresses << a;
    // The index is -1 when every address has an entry.
    m_selectIdIndex = m_selectIdAddresses.isEmpty() ? -1 : 0;
}

QStringList ScanSlave::selectIdTexts() const
{
    QStringList texts;
    for (int a : m_selectIdAddresses)
        texts << ProjectData::gearSection(m_gateway, a);
    return texts;
}

void ScanSlave::setSelectIdIndex(int index)
{
    // -1 is accepted and means no selection.
    if (index >= -1 && index < m_selectIdAddresses.size())
        m_selectIdIndex = index;
}

void ScanSlave::selectRow(int row)
{
    if (row < 0 || row >= m_results.rowCount())
        return;
    m_selectedRow = row;
    // For example, a row at address 5 shows "A5".
    m_statusText = QStringLiteral("A") + QString::number(m_results.row(row).address);
    emit changed();
}

void ScanSlave::add()
{
    if (m_selectedRow < 0 || m_selectedRow >= m_results.rowCount()) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "Please select one slave.")));
        return;
    }
    const ScanResults::Row &row = m_results.row(m_selectedRow);
    if (row.exists) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "The device already exists.")));
        return;
    }
    // Dialog 0 adds gear. Its text joins the address and the reported type: address 5 and type 10
    // give "A5T0A".
    emit gearDialogRequested(0, QStringLiteral("A%1T%2").arg(row.address).arg(hexType(row.reportedType)));
}

void ScanSlave::changeId()
{
    if (m_selectedRow < 0 || m_selectedRow >= m_results.rowCount()) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "Please select one slave.")));
        return;
    }
    const ScanResults::Row &row = m_results.row(m_selectedRow);
    // Dialog 1 changes the address, and it is offered even for gear the project already has.
    emit gearDialogRequested(1, QStringLiteral("A%1T%2").arg(row.address).arg(hexType(row.reportedType)));
}

bool ScanSlave::confirmManualAdd()
{
    // Both the software setting and isManualAddEnabled() must allow a manual add before the user
    // is asked.
    if (!isManualAddAvailable() || !isManualAddEnabled())
        return false;
    return m_ctx.prompter.confirm(translated(QT_TRANSLATE_NOOP("CScanSlave", "Adding the ID manually is not the slave searched by the gateway, which may cause confusion of the slave id conflict. are you sure want to add it")));
}

void ScanSlave::manualRowAdded(int row)
{
    // Ignored while any sequence runs, since the manual queries share the step and the countdown.
    if (row < 0 || row >= m_results.rowCount() || m_step != Step::Idle)
        return;
    m_manualRow = row;
    m_countText = QString::number(m_results.rowCount()) + QStringLiteral("pcs");
    // The manual row is queried in three timed steps: the type after kManualTypeDelayMs, the
    // random address after kManualStepMs, and the check after kManualStepMs more.
    setStep(Step::ManualTypeDue, kManualTypeDelayMs);
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Driven time

void ScanSlave::tick()
{
    if (m_closed)
        return;
    // The flash countdown runs beside every step, and the interval restarts after each flash step.
    if (isFlashing()) {
        m_flashCountdownMs -= kTickMs;
        if (m_flashCountdownMs <= 0) {
            m_flashCountdownMs = intervalMs();
            flashStep();
        }
    }
    switch (m_step) {
    case Step::Scanning:
    case Step::PollingState:
        // The clock keeps its second while the state is asked for; a second that ends before
        // the answer comes is counted when it has come.
        m_secondMs += kTickMs;
        // At most one second is taken per tick; any remainder stays in m_secondMs for the
        // following ticks.
        if (m_step == Step::Scanning && m_secondMs >= 1000) {
            m_secondMs -= 1000;
            secondTick();
        }
        return;
    case Step::Idle:
    case Step::Starting:
    case Step::Preparing:
    // These steps wait for an answer with no countdown of their own; the link's time-out or its
    // closing ends them.
    case Step::Counting:
        return;
    default:
        break;
    }
    // A step set without a countdown never fires here.
    if (m_countdownMs <= 0)
        return;
    m_countdownMs -= kTickMs;
    if (m_countdownMs <= 0)
        countdownDone();
}

void ScanSlave::countdownDone()
{
    // Each timed step either sends its next request or ends the sequence; the steps whose names
    // end in Due are pure delays.
    switch (m_step) {
    case Step::PrepareDue: sendPrepare(); break;
    case Step::CountDue: sendCount(); break;
    case Step::ResultsDue: sendNextResult(); break;
    case Step::ReadingResult:
        // No answer within "COMTIMEOUT" + 100 ms: the next result.
        ++m_resultsRead;
        sendNextResult();
        break;
    case Step::QueryingType:
        // The type query's wait is over, answered or not, so the same row is asked for its random
        // address.
        setStep(Step::QueryingRandom, sequenceWaitMs());
        m_awaitTag = RandomAddressTag;
        sendRowQuery(RandomAddressTag, m_row);
        break;
    case Step::QueryingRandom:
        // One more row is done; the progress is capped at kProgressMax.
        m_progress = std::min(kProgressMax, m_progress + 1);
        ++m_row;
        queryRow();
        emit changed();
        break;
    case Step::CheckDue: checkResults(); break;
    case Step::ManualTypeDue:
        setStep(Step::ManualRandomDue, kManualStepMs);
        // The manual queries are sent without setting m_awaitTag, so their failures are logged but
        // end no step.
        sendRowQuery(DeviceTypeTag, m_manualRow);
        break;
    case Step::ManualRandomDue:
        setStep(Step::ManualCheckDue, kManualStepMs);
        sendRowQuery(RandomAddressTag, m_manualRow);
        break;
    case Step::ManualCheckDue: {
        // The row is saved before the state is reset, since checkRow and the warnings still need
        // it.
        const int row = m_manualRow;
        setStep(Step::Idle);
        m_manualRow = -1;
        emit changed();
        // The row may no longer exist if the results were cleared in the meantime.
        if (row < 0 || row >= m_results.rowCount())
            break;
        const auto [idMarked, modelMarked] = checkRow(row);
        const QString id = m_results.row(row).id;
        if (idMarked)
            m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "It is detected that the %s slave may off line or address conflict or communication failure,please check."))
                                    .replace(QLatin1String("%s"), id));
        if (modelMarked)
            m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "It is detected that the %s slave inconsistent device types ,please check."))
                                    .replace(QLatin1String("%s"), id));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Answers and failures

void ScanSlave::onAnswer(int tag, const Frame &answer)
{
    if (m_closed)
        return;
    // An answer from another gateway address counts as a failure of the tag it came under.
    if (answer.address() != m_gateway) {
        responseFailure(tag);
        return;
    }
    switch (tag) {
    case OffTag:
    case MaxTag:
    case MinTag:
        // Flash answers only confirm the command; they change no step.
        if (!isWrite(answer)) {
            responseFailure(tag);
            return;
        }
        log(translated(QT_TRANSLATE_NOOP("CScanSlave", "OK.\r\n")));
        return;
    case DeviceTypeTag:
    case RandomAddressTag: {
        // Manual answers arrive while the next manual step is already counting down, so these two
        // steps identify them.
        const bool manual = m_step == Step::ManualRandomDue || m_step == Step::ManualCheckDue;
        // A scan-row answer counts only for the query of the current step; a late type answer
        // during the random query is dropped.
        const bool querying = (m_step == Step::QueryingType && tag == DeviceTypeTag)
                              || (m_step == Step::QueryingRandom && tag == RandomAddressTag);
        if (!manual && !querying)
            return;
        // An exception answer passes on and leaves the cell empty; any other answer must be a read
        // long enough for its registers.
        if (!answer.isException() && !isRead(answer, tag == DeviceTypeTag ? kOneRegisterAnswer : kTwoRegisterAnswer)) {
            responseFailure(tag);
            return;
        }
        rowAnswered(tag, manual ? m_manualRow : m_row, answer);
        // An answered row query does not wait out its countdown; the next query goes out at once.
        if (querying) {
            m_countdownMs = 0;
            countdownDone();
        }
        emit changed();
        return;
    }
    default:
        break;
    }

    // The remaining tags are accepted only as the currently awaited answer, so late answers from
    // an ended sequence are dropped.
    if (tag != m_awaitTag)
        return;
    // The start and prepare requests are writes and are answered as writes; the state, count and
    // result requests are one-register reads.
    const bool normal = tag == ScanControlTag || tag == PrepareTag ? isWrite(answer)
                                                                   : isRead(answer, kOneRegisterAnswer);
    if (!normal) {
        responseFailure(tag);
        return;
    }
    m_awaitTag = -1;
    switch (tag) {
    case ScanControlTag:
        if (m_step == Step::Starting)
            startAnswered();
        break;
    case ScanStateTag:
        // If the kStillScanning bit is set, the scan goes on and the clock resumes; if it is
        // clear, the results are read after kPrepareDelayMs.
        if (byteOf(answer, kLowByte) & kStillScanning) {
            log(QStringLiteral("="));
            setStep(Step::Scanning);
        } else {
            log(translated(QT_TRANSLATE_NOOP("CScanSlave", "Scan complete.\r\n")));
            m_progress = kProgressMax;
            setStep(Step::PrepareDue, kPrepareDelayMs);
        }
        break;
    case PrepareTag:
        log(translated(QT_TRANSLATE_NOOP("CScanSlave", "OK.\r\n")));
        setStep(Step::CountDue, kPrepareDelayMs);
        break;
    case CountTag:
        // The result table holds 64 entries; a larger count cannot be a count of gear.
        m_resultCount = std::min<int>(byteOf(answer, kLowByte), ScanResults::kEntries);
        m_resultsRead = 0;
        // The log shows the count as the gateway sent it, before the clamp.
        log(fromPrintf(translated(QT_TRANSLATE_NOOP("CScanSlave", "Find %dpcs slave.\r\n")))
                .arg(byteOf(answer, kLowByte)));
        setStep(Step::ResultsDue, kResultsDelayMs);
        break;
    case NextResultTag:
        resultRead(answer);
        // Counted after the read, so sendNextResult can tell whether this was the last result.
        ++m_resultsRead;
        sendNextResult();
        break;
    default:
        break;
    }
    emit changed();
}

void ScanSlave::responseFailure(int tag)
{
    // The scan button is enabled on any failure, even while the sequence goes on.
    m_controls.scan = true;
    log(translated(QT_TRANSLATE_NOOP("CScanSlave", "Response failure.\r\n")));
    // Only a failure of the awaited request moves the sequence; any other failure is only logged.
    if (tag == m_awaitTag) {
        switch (m_step) {
        case Step::ReadingResult:
            // The sequence goes on with the next result, as after a time-out.
            ++m_resultsRead;
            m_awaitTag = -1;
            sendNextResult();
            break;
        case Step::QueryingType:
        case Step::QueryingRandom:
            m_countdownMs = 0;
            // Ends the step's wait at once, as its countdown running out would.
            countdownDone();
            break;
        default:
            m_awaitTag = -1;
            setStep(Step::Idle);
            break;
        }
    }
    emit changed();
}

void ScanSlave::onTimeout(int tag)
{
    if (m_closed)
        return;
    timeoutFailure(tag, false);
}

void ScanSlave::timeoutFailure(int tag, bool endSequence)
{
    log(translated(QT_TRANSLATE_NOOP("CScanSlave", "Time-out, Scan failure.\r\n")));
    const bool awaited = tag == m_awaitTag;
    // The controls come back and flashing stops on every time-out, even when the sequence then
    // continues.
    resetControls();
    QString message;
    // Only the awaited tag, or a request the link turned away, is handled further here; any other
    // late time-out only logs and resets the controls.
    if (awaited || endSequence) {
        switch (tag) {
        case ScanControlTag:
        case ScanStateTag:
            // A start or state request left without an answer fails the whole scan with a warning
            // to the user.
            m_progress = kProgressMax;
            message = translated(QT_TRANSLATE_NOOP("CScanSlave", "Gateway not response,Scan failure.Please check the communication."));
            m_awaitTag = -1;
            setStep(Step::Idle);
            break;
        case NextResultTag:
            m_awaitTag = -1;
            if (endSequence) {
                setStep(Step::Idle);
                break;
            }
            // The time-out lets the reading go on with the next result.
            ++m_resultsRead;
            sendNextResult();
            break;
        case DeviceTypeTag:
        case RandomAddressTag:
            // The row query waits out its own "COMTIMEOUT" + 100 ms and goes on.
            if (endSequence) {
                m_awaitTag = -1;
                setStep(Step::Idle);
            }
            break;
        default:
            m_awaitTag = -1;
            setStep(Step::Idle);
            break;
        }
    }
    if (endSequence && (m_step == Step::ManualRandomDue || m_step == Step::ManualCheckDue
                        || m_step == Step::ManualTypeDue)) {
        m_manualRow = -1;
        setStep(Step::Idle);
    }
    emit changed();
    // The warning comes last, after the state and the changed signal have been updated.
    if (!message.isEmpty())
        m_ctx.prompter.warn(message);
}

void ScanSlave::linkClosed()
{
    if (m_closed)
        return;
    // A pending request is failed as though the link had refused it. Otherwise, a scan between two
    // state polls gets the gateway failure warning through ScanStateTag, and any other active step
    // or flashing ends quietly through the default case.
    if (m_awaitTag >= 0) {
        timeoutFailure(m_awaitTag, true);
        return;
    }
    // Between two requests, or flashing: nothing waits, but nothing more can go out either.
    if (m_step != Step::Idle || isFlashing())
        timeoutFailure(m_step == Step::Scanning ? ScanStateTag : -1, true);
}

// ---------------------------------------------------------------------------------------------
// Flashing

QStringList ScanSlave::intervalTexts()
{
    // Texts of the interval list, in seconds.
    return {QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1.5"),
            QStringLiteral("2"), QStringLiteral("2.5"), QStringLiteral("3")};
}

void ScanSlave::setIntervalIndex(int index)
{
    // The interval cannot change while flashing.
    if (index >= 0 && index < kIntervalCount && !isFlashing())
        m_intervalIndex = index;
}

QStringList ScanSlave::flashModeTexts()
{
    return {translated(QT_TRANSLATE_NOOP("CScanSlave", "Installation test")),
            translated(QT_TRANSLATE_NOOP("CScanSlave", "Addressing test")),
            translated(QT_TRANSLATE_NOOP("CScanSlave", "Flowing light")),
            translated(QT_TRANSLATE_NOOP("CScanSlave", "Running light")),
            translated(QT_TRANSLATE_NOOP("CScanSlave", "Test select ID"))};
}

void ScanSlave::setFlashMode(FlashMode mode)
{
    if (isFlashing())
        return;
    m_flashMode = mode;
    // Only Test select ID uses the select-ID box, which is refilled from the current entries when
    // it is switched on.
    m_controls.selectId = mode == FlashMode::TestSelectId;
    if (m_controls.selectId)
        fillSelectId();
    emit changed();
}

QString ScanSlave::flashModeDescription() const
{
    switch (m_flashMode) {
    case FlashMode::InstallationTest:
        return translated(QT_TRANSLATE_NOOP("CScanSlave", "Broadcast mode controls all slaves have obvious brightness changes to indicate that the signal has been transmitted to the slave"));
    case FlashMode::AddressingTest:
        return translated(QT_TRANSLATE_NOOP("CScanSlave", "Manually select a slave in the list, and the slave has obvious brightness change to indicate the slave position corresponding to the address ID"));
    case FlashMode::FlowingLight:
        return translated(QT_TRANSLATE_NOOP("CScanSlave", "The display in the list repeats the flowing brightness change from top to bottom to indicate that these address ID have been scanned and displayed"));
    case FlashMode::RunningLight:
        return translated(QT_TRANSLATE_NOOP("CScanSlave", "The slave devices displayed in the list will repeat the runaway brightness change from top to bottom in order to indicate that these address ID have been scanned and displayed"));
    case FlashMode::TestSelectId:
        return translated(QT_TRANSLATE_NOOP("CScanSlave", "Select the ID in the select id box. The slave of the ID has obvious brightness change to indicate the slave position."));
    }
    return {};
}

void ScanSlave::setFlashBox(FlashBox box, bool checked)
{
    if (m_closed || box == FlashBox::None)
        return;
    if (!checked) {
        // Unchecking a box other than the one flashing changes nothing.
        if (box == m_flashBox)
            endFlashing();
        emit changed();
        return;
    }
    // These modes flash rows of the list; Installation test uses broadcast and Test select ID uses
    // the select-ID box, so neither needs rows.
    const bool needsRows = m_flashMode == FlashMode::AddressingTest || m_flashMode == FlashMode::FlowingLight
                           || m_flashMode == FlashMode::RunningLight;
    if (needsRows && m_results.rowCount() == 0) {
        endFlashing();
        emit changed();
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CScanSlave", "Please scan the slave first or read the scanning results and display them in the list")));
        return;
    }
    m_flashBox = box;
    // Each run starts with a maximum step, the first one intervalMs after this broadcast OFF.
    m_maximumNext = true;
    m_flashRow = -1;
    m_flashCountdownMs = intervalMs();
    m_controls.intervalList = m_controls.modeList = false;
    emit changed();
    // All gear is switched off first; if the link refuses this request, flashing ends at once.
    if (m_ctx.link.sendWithNotice(requester::ScanSlave, OffTag,
                                  Frame::writeRegister(uint8_t(m_gateway), p::reg::make(p::target::Broadcast, p::item::DaliCommand), dali::cmd::Off),
                                  answerWaitMs(),
                                  fromPrintf(translated(QT_TRANSLATE_NOOP("CScanSlave", "M%d OFF ... "))).arg(m_gateway))
        != GatewayLink::SendResult::Queued) {
        endFlashing();
        emit changed();
    }
}

void ScanSlave::endFlashing()
{
    m_flashBox = FlashBox::None;
    m_flashCountdownMs = 0;
    m_controls.intervalList = m_controls.modeList = true;
}

void ScanSlave::sendFlash(int tag, int target)
{
    const char *text = nullptr;
    uint8_t command = dali::cmd::Off;
    // Broadcast uses the one-argument texts; a single address uses the texts whose A%d is filled
    // from target.
    const bool all = target == p::target::Broadcast;
    switch (tag) {
    case MaxTag:
        command = dali::cmd::RecallMaxLevel;
        text = all ? QT_TRANSLATE_NOOP("CScanSlave", "M%d Recall Max level... ") : QT_TRANSLATE_NOOP("CScanSlave", "M%dA%d Recall Max level... ");
        break;
    case MinTag:
        command = dali::cmd::RecallMinLevel;
        text = all ? QT_TRANSLATE_NOOP("CScanSlave", "M%d Recall Min level... ") : QT_TRANSLATE_NOOP("CScanSlave", "M%dA%d Recall Min level... ");
        break;
    default:
        text = all ? QT_TRANSLATE_NOOP("CScanSlave", "M%d OFF ... ") : QT_TRANSLATE_NOOP("CScanSlave", "M%dA%d OFF ... ");
        break;
    }
    QString description = fromPrintf(translated(text)).arg(m_gateway);
    if (!all)
        description = description.arg(target);
    const GatewayLink::SendResult result = m_ctx.link.send(
        requester::ScanSlave, tag, Frame::writeRegister(uint8_t(m_gateway), p::reg::make(uint8_t(target), p::item::DaliCommand), command),
        answerWaitMs(), description);
    if (result != GatewayLink::SendResult::Queued)
        refused(tag, result, false);
}

void ScanSlave::sendLowStep(int target)
{
    // For the Off/Max box the low step is OFF; for the other box it is the minimum level.
    sendFlash(m_flashBox == FlashBox::OffMax ? OffTag : MinTag, target);
}

void ScanSlave::flashStep()
{
    const int rows = m_results.rowCount();
    switch (m_flashMode) {
    case FlashMode::InstallationTest:
        // Installation test alternates broadcast maximum and low steps.
        if (m_maximumNext)
            sendFlash(MaxTag, p::target::Broadcast);
        else
            sendLowStep(p::target::Broadcast);
        m_maximumNext = !m_maximumNext;
        return;
    case FlashMode::AddressingTest:
    case FlashMode::TestSelectId: {
        int address = -1;
        if (m_flashMode == FlashMode::AddressingTest && m_selectedRow >= 0 && m_selectedRow < rows)
            address = m_results.row(m_selectedRow).address;
        else if (m_flashMode == FlashMode::TestSelectId && m_selectIdIndex >= 0 && m_selectIdIndex < m_selectIdAddresses.size())
            address = m_selectIdAddresses[m_selectIdIndex];
        if (address < 0)
            return;
        // The chosen gear gets the maximum, while the low step goes to all gear.
        if (m_maximumNext)
            sendFlash(MaxTag, address);
        else
            sendLowStep(p::target::Broadcast);
        m_maximumNext = !m_maximumNext;
        return;
    }
    case FlashMode::FlowingLight: {
        if (rows == 0)
            return;
        int next = m_flashRow + 1;
        if (next >= rows) {
            next = 0;
        }
        // The light sweeps through the rows and the level turns at each wrap. With 3 rows, rows 0,
        // 1 and 2 go to maximum, then rows 0, 1 and 2 to the low step, and so on.
        if (next == 0 && m_flashRow >= 0)
            m_maximumNext = !m_maximumNext;
        m_flashRow = next;
        break;
    }
    case FlashMode::RunningLight:
        if (rows == 0)
            return;
        // Running light moves on only before a maximum step, so each row gets the maximum and then
        // the low step: row 0 max, row 0 low, row 1 max, and so on.
        if (m_maximumNext)
            m_flashRow = (m_flashRow + 1) % rows;
        // Keeps the row inside the list if rows were removed since the last step.
        m_flashRow = std::min(m_flashRow, rows - 1);
        break;
    }
    // Flowing and running light: the row's gear, and the row shown selected.
    const int address = m_results.row(m_flashRow).address;
    // rowSelected is emitted only when the selection actually moves.
    if (m_selectedRow != m_flashRow) {
        m_selectedRow = m_flashRow;
        emit rowSelected(m_flashRow);
    }
    if (m_maximumNext)
        sendFlash(MaxTag, address);
    else
        sendLowStep(address);
    if (m_flashMode == FlashMode::RunningLight)
        m_maximumNext = !m_maximumNext;
}

// ---------------------------------------------------------------------------------------------
// Closing

void ScanSlave::close()
{
    if (m_closed)
        return;
    const bool running = isScanRunning();
    // Only a running scan is sent the stop value, and the send result is not checked.
    if (running)
        m_ctx.link.send(requester::ScanSlave, ScanControlTag,
                        Frame::writeRegister(uint8_t(m_gateway), p::reg::ScanControl, kStopValue), answerWaitMs(),
                        translated(QT_TRANSLATE_NOOP("CScanSlave", "Stop scan.")));
    m_closed = true;
    m_awaitTag = -1;
    setStep(Step::Idle);
    endFlashing();
    release();
    // The project refresh is requested only when no scan was running.
    if (!running)
        emit refreshRequested(m_gateway);
    emit finished();
}

void ScanSlave::release()
{
    // Runs once, from close() or from the destructor, whichever comes first.
    if (m_released)
        return;
    m_released = true;
    // The answer to the stop request, and any other late answer, is dropped by the link.
    m_ctx.link.unregisterRequester(requester::ScanSlave);
    m_ctx.poll.setEnabled(true);
}

}  // namespace lumaro
