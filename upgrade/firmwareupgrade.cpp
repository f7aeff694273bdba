/*
 * Runs a firmware upgrade of one gateway as a chain of steps (start, one request per 32-byte
 * block, check, reset), then waits out a timed self check. Calls have to come in order:
 * setGateway, setModelIndex and setFile choose the target, then update() warns the user and
 * begin() loads and checks the file. From there, each answer arrives through onAnswer() and each
 * clock tick through tick(), and these two drive the run. Every request is gateway, function, data
 * count and data, sent under requester::Upgrade with a tag for its step. Each step is retried on
 * silence until its attempts run out.
 */
#include "firmwareupgrade.h"

#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "prompter.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"
#include "statuspoll.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace lumaro {

namespace {
// This context has to match the one in every QT_TRANSLATE_NOOP below, or the extracted
// translations are not found.
constexpr const char *kContext = "CUpdataDlg";
namespace fn = protocol::function;

// The answer handler compares function bytes with bit 6 masked off, so the codes of the line
// (0x70..0x73) and of the network datagrams (0x30..0x33) name the same step.
constexpr uint8_t kStepMask = uint8_t(~0x40);
constexpr uint8_t kYes = 'Y';
// Start data: model byte and three-byte image size.
constexpr int kStartDataBytes = 4;
// Block data: three-byte offset and one 32-byte block, 35 bytes in all.
constexpr int kBlockDataBytes = 3 + UpgradeFile::kBlockBytes;
// Check data: three-byte image size and the checksum in two bytes.
constexpr int kCheckDataBytes = 5;
// Byte counts of the accepting answers: "Y" alone, or "Y" and three more bytes for a block.
constexpr int kAnswerCount = 1;
constexpr int kBlockAnswerCount = 4;
// Beyond the request's own answer wait, so that an attempt never overlaps the one before.
constexpr int kWaitMarginMs = 100;
constexpr int kPercent = 100;

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Only the low 24 bits go out, high byte first: 1024 becomes 00 04 00.
void appendThreeBytes(QByteArray &b, int value)
{
    b.append(char(value >> 16 & 0xFF));
    b.append(char(value >> 8 & 0xFF));
    b.append(char(value & 0xFF));
}

// Gateway address, function and data byte count, each cut to one byte; the caller appends the
// data.
QByteArray head(int gateway, uint8_t function, int count)
{
    QByteArray b;
    b.append(char(gateway));
    b.append(char(function));
    b.append(char(count));
    return b;
}
}  // namespace

// The status poll is switched off while this object exists, and the link routes the Upgrade
// requester's traffic here; the destructor undoes both.
FirmwareUpgrade::FirmwareUpgrade(GatewayLink &link, LogSink &log, Prompter &prompter, const SoftwareSettings &settings,
                                 StatusPoll &poll, QObject *parent)
    : QObject(parent), m_link(link), m_log(log), m_prompter(prompter), m_settings(settings), m_poll(poll)
{
    m_poll.setEnabled(false);
    m_link.registerRequester(requester::Upgrade, this);
}

FirmwareUpgrade::~FirmwareUpgrade()
{
    m_link.unregisterRequester(requester::Upgrade);
    m_poll.setEnabled(true);
}

// Address 3 gives "M3".
QString FirmwareUpgrade::gatewayText(int address)
{
    return QStringLiteral("M%1").arg(address);
}

// An index outside kModels gives an empty string.
QString FirmwareUpgrade::modelText(int index)
{
    return index >= 0 && index < int(kModels.size()) ? QString::fromLatin1(kModels[size_t(index)].name) : QString();
}

// Ignored during a run or outside 1..kGateways; the previous gateway stays.
void FirmwareUpgrade::setGateway(int address)
{
    if (!isRunning() && address >= 1 && address <= kGateways)
        m_gateway = address;
}

// An index out of range becomes -1, which update() refuses with a prompt.
void FirmwareUpgrade::setModelIndex(int index)
{
    if (!isRunning())
        m_modelIndex = index >= 0 && index < int(kModels.size()) ? index : -1;
}

// Only the size is looked at here: a 100-byte file reports 96 image bytes, a missing one -1. The
// file is read only in begin().
void FirmwareUpgrade::setFile(const QString &path)
{
    if (isRunning())
        return;
    m_path = path;
    const QFileInfo info(path);
    m_chosenSize = info.exists() ? info.size() - UpgradeFile::kHeaderBytes : -1;
    setPercent(0);
    emit changed();
}

// Returns false if a run is already going or no model is chosen. Running is set before the modal
// warning, so a second update() during it returns at once.
bool FirmwareUpgrade::update()
{
    if (isRunning())
        return false;
    if (m_modelIndex < 0) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Please select the model.")));
        return false;
    }
    emit scheduleChanging();
    // "Update" stays disabled from here to the end of the run.
    m_result = Result::Running;
    m_step = Step::Idle;
    m_sent = 0;
    m_status.clear();
    setPercent(0);
    emit changed();
    m_prompter.warn(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Device update process, do not disconnect the power!")));
    // Closing the window while the warning was open ends the run before it began.
    if (!isRunning())
        return false;
    begin();
    return true;
}

void FirmwareUpgrade::begin()
{
    // The model byte of the chosen entry is checked against the file, so a file for another model
    // fails here with the reader's message.
    m_file = UpgradeFile::load(m_path, kModels[size_t(m_modelIndex)].byte);
    if (!m_file.isValid()) {
        finish(Result::Failed, m_file.errorText());
        return;
    }
    setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Ready to upgrade...")));
    enter(Step::Start);
}

// Each step starts with no attempts used. SelfCheck sends nothing and is timed by tick(); every
// other step sends its first attempt right away.
void FirmwareUpgrade::enter(Step step)
{
    m_step = step;
    m_attempt = 0;
    switch (step) {
    case Step::Block:
        setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", " Upgrading, please wait...")));
        // Worked out in 64 bits: offset 32 of a 96-byte image gives 33.
        setPercent(int(qint64(m_offset) * kPercent / m_file.imageSize()));
        break;
    case Step::Check:
        setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Checking...")));
        break;
    case Step::Reset:
        setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Reset...")));
        break;
    case Step::SelfCheck:
        m_selfCheckTicks = 0;
        setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Device is self check, please wait...")));
        emit changed();
        return;
    case Step::Start:
    case Step::Idle:
        break;
    }
    emit changed();
    sendAttempt();
}

int FirmwareUpgrade::stepWaitTicks() const
{
    // Each attempt waits 5 s; a longer answer wait of the link (twice COMTIMEOUT) is waited out
    // in full, so that a repeated request never queues behind the one still waiting.
    return std::max(kStepWaitMs, 2 * m_settings.comTimeout + kWaitMarginMs) / kTickMs;
}

void FirmwareUpgrade::sendAttempt()
{
    ++m_attempt;
    QByteArray request;
    switch (m_step) {
    case Step::Start: request = startRequest(m_gateway, m_file.model(), m_file.imageSize()); break;
    // lineBlock gives the block already scrambled for its offset.
    case Step::Block: request = blockRequest(m_gateway, m_offset, m_file.lineBlock(m_offset)); break;
    case Step::Check: request = checkRequest(m_gateway, m_file.imageSize(), m_file.checksum()); break;
    case Step::Reset: request = resetRequest(m_gateway); break;
    case Step::Idle:
    case Step::SelfCheck: return;
    }
    // A refusal of the link (the port closed) is waited out like a lost answer: the step is
    // repeated and ends after its fourth attempt.
    m_link.send(requester::Upgrade, tagOf(m_step), request, 2 * m_settings.comTimeout, descriptionOf(m_step));
    // Counts every request sent, retries included.
    ++m_sent;
    m_waitLeft = stepWaitTicks();
    // A send always ends any pause between blocks.
    m_pauseLeft = 0;
}

void FirmwareUpgrade::onAnswer(int tag, const Frame &answer)
{
    // The wait is zeroed once an answer is accepted, so a second or late answer to the same
    // request changes nothing.
    const bool current = isRunning() && m_waitLeft > 0 && tag == tagOf(m_step);
    // Judged by the step the tag names, not the current one, so that the log line is right for a
    // stale answer too.
    const bool ok = accepts(stepOfTag(tag), answer);
    if (answer.isException())
        m_log.appendPending(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Failure,Abnormal number=%d.\r\n"))
                                .replace(QLatin1String("%d"), QString::number(answer.exceptionCode())));
    else
        m_log.appendPending(ok ? translated(QT_TRANSLATE_NOOP("CUpdataDlg", "OK.\r\n"))
                               : translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Failure.\r\n")));
    // Every answer is logged, including one that arrives after its step is over.
    m_log.writePending();
    if (!current)
        return;
    // An exception answer to the start: the gateway refuses the file.
    if (m_step == Step::Start && answer.isException()
        && (answer.function() & kStepMask) == ((fn::UpgradeStart | fn::ExceptionFlag) & kStepMask)) {
        emit scheduleChanging();
        finish(Result::Failed, translated(QT_TRANSLATE_NOOP("CUpdataDlg", "The upgrade file does not match the device!")));
        return;
    }
    // Any other answer is ignored: the attempt runs out its wait and is repeated.
    if (!ok)
        return;
    emit scheduleChanging();
    acceptAnswer();
}

void FirmwareUpgrade::acceptAnswer()
{
    m_waitLeft = 0;
    switch (m_step) {
    case Step::Start:
        m_offset = 0;
        enter(Step::Block);
        break;
    case Step::Block:
        // For a 96-byte image the blocks go at offsets 0, 32 and 64; at 96 the run moves to Check.
        m_offset += UpgradeFile::kBlockBytes;
        if (m_offset < m_file.imageSize()) {
            // The next block after the pause between blocks.
            m_attempt = 0;
            m_pauseLeft = kBlockPauseMs / kTickMs;
            setPercent(int(qint64(m_offset) * kPercent / m_file.imageSize()));
            emit changed();
        } else {
            setPercent(kPercent);
            enter(Step::Check);
        }
        break;
    case Step::Check:
        enter(Step::Reset);
        break;
    case Step::Reset:
        enter(Step::SelfCheck);
        break;
    case Step::Idle:
    case Step::SelfCheck:
        break;
    }
}

void FirmwareUpgrade::tick()
{
    if (!isRunning())
        return;
    // During the self check only a counter runs: progress goes up one every kSelfCheckStepMs, up
    // to kProgressMax, and the run completes after kSelfCheckMs.
    if (m_step == Step::SelfCheck) {
        ++m_selfCheckTicks;
        if (m_selfCheckTicks % (kSelfCheckStepMs / kTickMs) == 0 && m_progress < kProgressMax) {
            ++m_progress;
            emit changed();
        }
        if (m_selfCheckTicks >= kSelfCheckMs / kTickMs) {
            setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Upgrade is complete!")));
            finish(Result::Complete);
        }
        return;
    }
    if (m_pauseLeft > 0) {
        if (--m_pauseLeft == 0) {
            setStatus(translated(QT_TRANSLATE_NOOP("CUpdataDlg", " Upgrading, please wait...")));
            sendAttempt();
        }
        return;
    }
    // Nothing happens unless a wait is running and reaches zero on this very tick.
    if (m_waitLeft <= 0 || --m_waitLeft > 0)
        return;
    // With attempts left the same request goes out again; otherwise the run fails.
    if (m_attempt < kAttempts)
        sendAttempt();
    else
        finish(Result::Failed, translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Device is not responding, timeout!")));
}

// The ticks that can pass with nothing happening. One less than the countdown, so the tick that
// acts is still delivered: with m_waitLeft 10, nine are skipped and the tenth resends.
int FirmwareUpgrade::quietTicks() const
{
    if (!isRunning())
        return TickDriver::kUntilWoken;
    if (m_step == Step::SelfCheck) {
        const int step = kSelfCheckStepMs / kTickMs;
        const int toStep = step - m_selfCheckTicks % step;
        // Whichever comes first, the next progress step or the end: with a step of 10 ticks and 3
        // counted, 6 can be skipped.
        return std::min(toStep, kSelfCheckMs / kTickMs - m_selfCheckTicks) - 1;
    }
    if (m_pauseLeft > 0)
        return m_pauseLeft - 1;
    return m_waitLeft > 0 ? m_waitLeft - 1 : TickDriver::kUntilWoken;
}

// Moves the active counter forward without acting. It is meant for at most quietTicks() ticks, so
// no countdown jumps past its action.
void FirmwareUpgrade::skipTicks(int ticks)
{
    if (!isRunning() || ticks <= 0)
        return;
    if (m_step == Step::SelfCheck)
        m_selfCheckTicks += ticks;
    else if (m_pauseLeft > 0)
        m_pauseLeft -= ticks;
    else if (m_waitLeft > 0)
        m_waitLeft -= ticks;
}

// Unlike finish(), this shows no message and keeps the status text and the loaded file.
void FirmwareUpgrade::stop()
{
    if (!isRunning())
        return;
    emit scheduleChanging();
    m_result = Result::Failed;
    m_step = Step::Idle;
    m_waitLeft = m_pauseLeft = 0;
    emit changed();
}

// Drops the loaded file. A failure with a reason shows two warnings, the reason and then the
// general failure.
void FirmwareUpgrade::finish(Result result, const QString &reason)
{
    m_result = result;
    m_step = Step::Idle;
    m_waitLeft = m_pauseLeft = 0;
    m_file = UpgradeFile();
    if (result == Result::Complete)
        m_progress = kProgressMax;
    else if (!reason.isEmpty())
        m_status = reason;
    emit changed();
    if (!reason.isEmpty())
        m_prompter.warn(reason);
    if (result == Result::Complete)
        m_prompter.inform(translated(QT_TRANSLATE_NOOP(
            "CUpdataDlg", "Upgrade complete! gateway reboot ,please wait for one munute.\r\nPlease re-request the version in the gateway list.")));
    else
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CUpdataDlg", "Upgrade  fails!")));
}

void FirmwareUpgrade::setStatus(const QString &text)
{
    m_status = text;
}

void FirmwareUpgrade::setPercent(int percent)
{
    m_progress = percent;
    m_percent = QStringLiteral("%1%").arg(percent);
}

// An unknown tag gives Idle, which accepts() always refuses.
FirmwareUpgrade::Step FirmwareUpgrade::stepOfTag(int tag)
{
    for (const Step s : {Step::Start, Step::Block, Step::Check, Step::Reset})
        if (tagOf(s) == tag)
            return s;
    return Step::Idle;
}

// Idle and SelfCheck send nothing and get tag 0.
int FirmwareUpgrade::tagOf(Step step)
{
    switch (step) {
    case Step::Start: return kStartTag;
    case Step::Block: return kBlockTag;
    case Step::Check: return kCheckTag;
    case Step::Reset: return kResetTag;
    case Step::Idle:
    case Step::SelfCheck: break;
    }
    return 0;
}

QString FirmwareUpgrade::descriptionOf(Step step) const
{
    switch (step) {
    case Step::Start: return translated(QT_TRANSLATE_NOOP("CUpdataDlg", "M%1 Upgrade start, ")).arg(m_gateway);
    case Step::Block:
        return translated(QT_TRANSLATE_NOOP("CUpdataDlg", "M%1 Upgrade data %2, ")).arg(m_gateway).arg(m_offset);
    case Step::Check: return translated(QT_TRANSLATE_NOOP("CUpdataDlg", "M%1 Upgrade check, ")).arg(m_gateway);
    case Step::Reset: return translated(QT_TRANSLATE_NOOP("CUpdataDlg", "M%1 Upgrade reset, ")).arg(m_gateway);
    case Step::Idle:
    case Step::SelfCheck: break;
    }
    return QString();
}

// Gateway 1, model 0x80 and 1024 bytes give 01, UpgradeStart, 04, 80, 00 04 00.
QByteArray FirmwareUpgrade::startRequest(int gateway, uint8_t model, int imageSize)
{
    QByteArray b = head(gateway, fn::UpgradeStart, kStartDataBytes);
    b.append(char(model));
    appendThreeBytes(b, imageSize);
    return b;
}

QByteArray FirmwareUpgrade::blockRequest(int gateway, int offset, QByteArrayView scrambledBlock)
{
    QByteArray b = head(gateway, fn::UpgradeBlock, kBlockDataBytes);
    appendThreeBytes(b, offset);
    b.append(scrambledBlock.data(), scrambledBlock.size());
    return b;
}

QByteArray FirmwareUpgrade::checkRequest(int gateway, int imageSize, uint16_t checksum)
{
    QByteArray b = head(gateway, fn::UpgradeCheck, kCheckDataBytes);
    appendThreeBytes(b, imageSize);
    // High byte first, the same order as in the file header.
    b.append(char(checksum >> 8));
    b.append(char(checksum & 0xFF));
    return b;
}

QByteArray FirmwareUpgrade::resetRequest(int gateway)
{
    // No data, so the count byte is 0.
    return head(gateway, fn::UpgradeFinish, 0);
}

// Accepts only an answer of at least 3 + count + 2 bytes whose masked function matches the step,
// whose count byte is exactly 1 (4 for a block) and whose first data byte is 'Y'. The answer's
// checksum is not looked at here.
bool FirmwareUpgrade::accepts(Step step, const Frame &answer)
{
    uint8_t function = 0;
    int count = kAnswerCount;
    switch (step) {
    case Step::Start: function = fn::UpgradeStart; break;
    case Step::Block:
        function = fn::UpgradeBlock;
        count = kBlockAnswerCount;
        break;
    case Step::Check: function = fn::UpgradeCheck; break;
    case Step::Reset: function = fn::UpgradeFinish; break;
    case Step::Idle:
    case Step::SelfCheck: return false;
    }
    // Address, function, count, the data and the checksum.
    const QByteArray &b = answer.bytes();
    return b.size() >= 3 + count + 2 && (uint8_t(b[1]) & kStepMask) == (function & kStepMask) && uint8_t(b[2]) == count
           && uint8_t(b[3]) == kYes;
}

}  // namespace lumaro
