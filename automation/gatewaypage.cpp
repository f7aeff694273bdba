/*
 * Base behaviour shared by the gateway pages. The page is the link's requester under its id from
 * construction to destruction, and each request goes out with a log line built from the section
 * name and a translated text. Answers are judged and logged here. A tick countdown runs step()
 * once, a fixed pause after scheduleStep().
 */
#include "gatewaypage.h"

#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectstore.h"
#include "softwaresettings.h"

#include <QCoreApplication>
#include <climits>

namespace lumaro {

namespace {
constexpr int kChecksumBytes = 2;
constexpr int kValueByte = 3;
}  // namespace

GatewayPage::GatewayPage(DeviceContext &context, int gateway, int requesterId, QObject *parent)
    : QObject(parent), m_ctx(context), m_gateway(gateway), m_requesterId(requesterId)
{
    m_ctx.link.registerRequester(m_requesterId, this);
}

GatewayPage::~GatewayPage()
{
    m_ctx.link.unregisterRequester(m_requesterId);
}

bool GatewayPage::send(int tag, const QByteArray &request, const char *logText)
{
    const QString description = section() + QCoreApplication::translate("CGateProperties", logText);
    return m_ctx.link.sendWithNotice(m_requesterId, tag, request, m_ctx.settings.comTimeout, description)
           == GatewayLink::SendResult::Queued;
}

bool GatewayPage::isGood(const Frame &answer, int bytes) const
{
    // Also requires room for the payload plus the two checksum bytes: with bytes set to 5, an
    // answer needs at least 7 bytes.
    return answer.address() == m_gateway && !answer.isException() && answer.size() >= bytes + kChecksumBytes;
}

void GatewayPage::logOk()
{
    m_ctx.log.appendPending(QCoreApplication::translate("CGateProperties", " OK."));
    m_ctx.log.appendPending(QCoreApplication::translate("CGateProperties", " \r\n"));
    m_ctx.log.writePending();
}

void GatewayPage::logFailure()
{
    m_ctx.log.appendPending(QCoreApplication::translate("CGateProperties", "Response failure.\r\n"));
    m_ctx.log.writePending();
}

uint16_t GatewayPage::readValue(const Frame &answer)
{
    const QByteArray &b = answer.bytes();
    // Bytes 0x12 and 0x34 give 0x1234. The caller must have checked the size with isGood first.
    return uint16_t(uint8_t(b[kValueByte]) << 8 | uint8_t(b[kValueByte + 1]));
}

int GatewayPage::readNumber(const char *key) const
{
    return m_ctx.store.read(ProjectFile::Db, section(), QLatin1String(key), QStringLiteral("0")).trimmed().toInt();
}

void GatewayPage::writeNumber(const char *key, int value)
{
    m_ctx.store.writeThrough(ProjectFile::Db, section(), QLatin1String(key), QString::number(value));
}

void GatewayPage::scheduleStep()
{
    emit scheduleChanging();
    m_stepLeft = kStepPauseTicks;
}

void GatewayPage::tick()
{
    // Zero means no step is pending. Otherwise each tick counts down, and the tick that reaches
    // zero runs step(): with 20 pending, step() runs on the 20th tick.
    if (m_stepLeft == 0 || --m_stepLeft > 0)
        return;
    step();
}

int GatewayPage::quietTicks() const
{
    // With 20 pending, 19 ticks may pass without work; skipping those leaves 1, and the next
    // tick() runs step().
    return m_stepLeft == 0 ? INT_MAX : m_stepLeft - 1;
}

void GatewayPage::skipTicks(int ticks)
{
    if (m_stepLeft > 0)
        m_stepLeft -= ticks;
}

}  // namespace lumaro
