/*
 * Drives the DALI command debug page of one gateway. controlByte combines the protocol, the
 * command kind and the device-type flag. send parses four two-digit hex fields and writes them
 * with the control byte to the command debug register. For query kinds, a countdown of kPollTicks
 * ticks then reads the result register until the answer stops reporting a waiting status. tick,
 * quietTicks and skipTicks let a tick driver sleep through the countdown, and scheduleChanging is
 * emitted before the countdown starts or stops. Results and failures go to the pending log. The
 * object is a requester of the link from construction until destruction.
 */
#include "dalicmddebug.h"

#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "prompter.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

namespace lumaro {

namespace {
namespace dc = protocol::debugcontrol;
namespace dr = protocol::debugresult;

constexpr uint8_t kEDaliBase = dc::Send | dc::EDali;
// The result register's answer: address, function, byte count, status, backward frame.
constexpr int kStatusByte = 3;
constexpr int kValueByte = 4;
// A result answer must be at least these five bytes plus two more. Anything shorter counts as a
// failure.
constexpr int kResultAnswerBytes = 5;
constexpr int kHexDigits = 2;

QString translated(const char *text)
{
    return QCoreApplication::translate("CDaliCmdDebug", text);
}

// Only exactly two ASCII hex digits are accepted: "7F" gives 127, while "", "7" and "0x7F" give
// nullopt. The check below 0x80 rejects non-ASCII characters before they reach isxdigit.
std::optional<uint8_t> hexByte(const QString &text)
{
    if (text.size() != kHexDigits || !std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 0x80; }))
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    return ok ? std::optional<uint8_t>(uint8_t(v)) : std::nullopt;
}
}  // namespace

DaliCmdDebug::DaliCmdDebug(DeviceContext &context, int gateway, QObject *parent)
    : QObject(parent), m_ctx(context), m_gateway(gateway)
{
    m_ctx.link.registerRequester(requester::DaliCmdDebugPage, this);
}

DaliCmdDebug::~DaliCmdDebug()
{
    m_ctx.link.unregisterRequester(requester::DaliCmdDebugPage);
}

void DaliCmdDebug::setProtocol(Protocol p)
{
    m_protocol = p;
    emit changed();
}

void DaliCmdDebug::setKind(Kind k)
{
    m_kind = k;
    emit changed();
}

void DaliCmdDebug::setDeviceTypeEnabled(bool enabled)
{
    m_enableDeviceType = enabled;
    emit changed();
}

uint8_t DaliCmdDebug::controlByte() const
{
    uint8_t control = m_protocol == Protocol::EDali ? kEDaliBase : dc::Send;
    if (m_protocol == Protocol::DDali)
        control |= dc::DDali;
    // The kind's value is ORed straight into the low bits, so the Kind enumerators must keep these
    // values.
    control |= uint8_t(m_kind);   // Control 0, twice 1, data query 2, YES/NO query 3
    if (m_enableDeviceType)
        control |= dc::EnableDeviceType;
    return control;
}

QString DaliCmdDebug::controlText() const
{
    // Two uppercase hex digits, zero padded. For example, 5 gives "05".
    return QStringLiteral("%1").arg(controlByte(), kHexDigits, 16, QLatin1Char('0')).toUpper();
}

QString DaliCmdDebug::describe(const char *text) const
{
    // Prefixes the gateway number, so gateway 3 gives "M3" followed by the translated text.
    return QStringLiteral("M%1").arg(m_gateway) + translated(text);
}

void DaliCmdDebug::logText(const char *text)
{
    m_ctx.log.appendPending(translated(text));
}

bool DaliCmdDebug::send()
{
    // Any running poll ends here, even when the fields are rejected just below.
    stopPoll();
    const auto deviceType = hexByte(m_fields.deviceType);
    const auto code1 = hexByte(m_fields.code1);
    const auto code2 = hexByte(m_fields.code2);
    const auto data = hexByte(m_fields.data);
    if (!deviceType || !code1 || !code2 || !data) {
        m_ctx.prompter.inform(translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Fill in data error.")));
        return false;
    }
    const uint8_t control = controlByte();
    // Six bytes in register order: a zero, then data, code 1, code 2, device type and control.
    const char words[] = {0, char(*data), char(*code1), char(*code2), char(*deviceType), char(control)};
    const QByteArray request = Frame::writeRegisters(uint8_t(m_gateway), protocol::reg::CommandDebugFrame,
                                                     QByteArrayView(words, sizeof words));
    // The previous result is cleared and shown as cleared before the new command is queued.
    m_result.clear();
    emit changed();
    const auto queued = m_ctx.link.sendWithNotice(requester::DaliCmdDebugPage, SendTag, request, m_ctx.settings.comTimeout,
                                                  describe(QT_TRANSLATE_NOOP("CDaliCmdDebug", " command debug ... ")));
    // When the send is not queued, no poll starts and m_lastWasQuery keeps the value from the last
    // queued send.
    if (queued != GatewayLink::SendResult::Queued)
        return false;
    m_lastWasQuery = dc::isQuery(control);
    if (m_lastWasQuery)
        startPoll();
    return true;
}

void DaliCmdDebug::startPoll()
{
    emit scheduleChanging();
    // The countdown restarts from kPollTicks, so the first fetch comes on the kPollTicks-th tick.
    m_pollLeft = kPollTicks;
}

void DaliCmdDebug::stopPoll()
{
    // When no poll is running, nothing is emitted.
    if (m_pollLeft == 0)
        return;
    emit scheduleChanging();
    m_pollLeft = 0;
}

void DaliCmdDebug::tick()
{
    // Only the tick that brings the countdown to zero fetches. It then rearms the countdown.
    if (m_pollLeft == 0 || --m_pollLeft > 0)
        return;
    // The timer goes on firing until a fetch is answered, as a periodic timer does.
    m_pollLeft = kPollTicks;
    fetchResult();
}

int DaliCmdDebug::quietTicks() const
{
    // When idle, every tick is quiet. Otherwise the ticks before the fetching one are quiet: a
    // countdown of 4 gives 3 quiet ticks, and the fourth fetches.
    return m_pollLeft == 0 ? INT_MAX : m_pollLeft - 1;
}

void DaliCmdDebug::skipTicks(int ticks)
{
    // The driver skips no more than quietTicks, so the countdown stays at 1 or more.
    if (m_pollLeft > 0)
        m_pollLeft -= ticks;
}

void DaliCmdDebug::fetchResult()
{
    m_ctx.link.send(requester::DaliCmdDebugPage, ResultTag,
                    Frame::readRegisters(uint8_t(m_gateway), protocol::reg::CommandDebugResult, 1),
                    m_ctx.settings.comTimeout, describe(QT_TRANSLATE_NOOP("CDaliCmdDebug", " Query result ... ")));
}

void DaliCmdDebug::onAnswer(int tag, const Frame &answer)
{
    // An answer from another address or with an unknown tag is logged as a failure and changes no
    // state.
    if (answer.address() != m_gateway || (tag != SendTag && tag != ResultTag)) {
        logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Response failure.\r\n"));
        m_ctx.log.writePending();
        return;
    }
    // A send acknowledgement only logs OK, and a running poll goes on.
    if (tag == SendTag) {
        logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", " OK."));
        logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", " \r\n"));
        m_ctx.log.writePending();
        return;
    }
    // A result answer ends the poll, and resultAnswer starts it again if the gear is still
    // waiting.
    stopPoll();
    resultAnswer(answer);
}

void DaliCmdDebug::resultAnswer(const Frame &answer)
{
    // An exception answer has no status byte where a result has it (its checksum is there): it
    // is a failure, not a result.
    if (answer.isException() || answer.size() < kResultAnswerBytes + 2) {
        logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Response failure.\r\n"));
        m_ctx.log.writePending();
        return;
    }
    logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", " OK."));
    const auto status = uint8_t(answer.bytes()[kStatusByte]);
    // Answered shows the backward frame's value in hex, and NoAnswer shows "No Response". Any
    // other status shows "Waiting" and restarts the poll after a query.
    if (status == dr::Answered) {
        m_result = QStringLiteral("%1").arg(uint8_t(answer.bytes()[kValueByte]), kHexDigits, 16, QLatin1Char('0')).toUpper();
    } else if (status == dr::NoAnswer) {
        m_result = translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "No Response"));
    } else {
        m_result = translated(QT_TRANSLATE_NOOP("CDaliCmdDebug", "Waiting"));
        if (m_lastWasQuery)
            startPoll();
    }
    logText(QT_TRANSLATE_NOOP("CDaliCmdDebug", " \r\n"));
    m_ctx.log.writePending();
    emit changed();
}

}  // namespace lumaro
