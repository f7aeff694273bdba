/*
 * The common base of the property pages that talk to a gateway. A page registers under its
 * requester id for its whole lifetime, so only one live page may use a given id. It builds
 * register addresses from the target code and sends requests with a log description. Answers count
 * only when they come from the target's gateway with the expected function and enough bytes.
 * Project values are read and written under the target's label.
 */
#include "propertypage.h"

#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectstore.h"
#include "protocol.h"
#include "softwaresettings.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
constexpr int kChecksumBytes = 2;
}

const char *const PropertyPage::kSuccess = QT_TRANSLATE_NOOP("CProperties", "Success.\r\n");
const char *const PropertyPage::kFailure = QT_TRANSLATE_NOOP("CProperties", "Failure.\r\n");

PropertyPage::PropertyPage(DeviceContext &context, const CurrentTarget &target, int requesterId, QObject *parent)
    : QObject(parent), m_ctx(context), m_target(target), m_requesterId(requesterId)
{
    m_ctx.link.registerRequester(m_requesterId, this);
}

PropertyPage::~PropertyPage()
{
    m_ctx.link.unregisterRequester(m_requesterId);
}

uint16_t PropertyPage::registerOf(uint8_t item) const
{
    return protocol::reg::make(uint8_t(m_target.targetCode), item);
}

int PropertyPage::answerWaitMs() const
{
    return m_ctx.settings.comTimeout;
}

bool PropertyPage::send(int tag, const QByteArray &request, int waitMs, const char *logText, bool withNotice)
{
    // The log line is the target's label followed by the translated text.
    const QString description = m_target.label + QCoreApplication::translate("CProperties", logText);
    const GatewayLink::SendResult result =
        withNotice ? m_ctx.link.sendWithNotice(m_requesterId, tag, request, waitMs, description)
                   : m_ctx.link.send(m_requesterId, tag, request, waitMs, description);
    // Only a queued request counts as sent; any other result means no answer should be waited for.
    return result == GatewayLink::SendResult::Queued;
}

bool PropertyPage::isFromOwnGateway(const Frame &answer) const
{
    return answer.address() == m_target.gateway;
}

bool PropertyPage::isAnswer(const Frame &answer, uint8_t function, int bytes) const
{
    // The frame must hold the payload and the two checksum bytes; bytes = 3, for example, needs a
    // size of at least 5.
    return isFromOwnGateway(answer) && answer.function() == function && answer.size() >= bytes + kChecksumBytes;
}

uint8_t PropertyPage::byteOf(const Frame &answer, int i)
{
    // An index outside the frame gives 0 instead of reading past the end.
    return i >= 0 && i < answer.size() ? uint8_t(answer.bytes()[i]) : 0;
}

void PropertyPage::logResult(const char *text)
{
    m_ctx.log.appendPending(QCoreApplication::translate("CProperties", text));
    m_ctx.log.writePending();
}

QString PropertyPage::readKey(const QString &name, const QString &defaultValue) const
{
    return m_ctx.store.read(ProjectFile::Db, m_target.label, name, defaultValue);
}

void PropertyPage::writeKey(const QString &name, const QString &value)
{
    m_ctx.store.writeThrough(ProjectFile::Db, m_target.label, name, value);
}

int PropertyPage::readIndex(const QString &name, int defaultValue, int count, int offset) const
{
    bool ok = false;
    // An empty default makes a missing key fail the parse. For example, "5" with offset 1 gives
    // index 4, which is kept only if count is above 4; every other case gives defaultValue.
    const int index = readKey(name, QString()).trimmed().toInt(&ok) - offset;
    return ok && index >= 0 && index < count ? index : defaultValue;
}

}  // namespace lumaro
