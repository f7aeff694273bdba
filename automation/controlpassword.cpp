/*
 * Changes a gateway's control password in two answer-driven steps. setting() checks the typed
 * text, keeps the new password as Latin-1 bytes and reads the current one with purpose Check.
 * onAnswer compares that with the old password and, on a match, schedules step(), which writes the
 * new bytes. readCurrent() sends the same read with purpose Show, which only copies the answer
 * into the old password and emits changed.
 */
#include "controlpassword.h"

#include "devicecontext.h"
#include "frame.h"
#include "logsink.h"
#include "prompter.h"
#include "protocol.h"
#include "requesterid.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
constexpr int kFirstByte = 3;
// A read answer is checked against 3 + 6 = 9 bytes, with the password at offsets 3 through 8.
constexpr int kReadAnswerBytes = kFirstByte + ControlPassword::kLength;
constexpr int kWriteAnswerBytes = 6;

QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}
}  // namespace

ControlPassword::ControlPassword(DeviceContext &context, int gateway, QObject *parent)
    : GatewayPage(context, gateway, requester::ControlPasswordPage, parent)
{
}

void ControlPassword::setOldPassword(const QString &text)
{
    m_old = text;
}

void ControlPassword::setNewPassword(const QString &text)
{
    // Longer text is cut, so "ABC1234" becomes "ABC123"; changed is emitted even when nothing was
    // cut.
    m_new = text.left(kLength);
    emit changed();
}

void ControlPassword::readCurrent()
{
    m_purpose = Purpose::Show;
    send(ReadTag, Frame::readRegisters(uint8_t(gateway()), protocol::reg::ControlPassword, protocol::reg::ControlPasswordRegisters),
         QT_TRANSLATE_NOOP("CGateProperties", " Read control password ... "));
}

void ControlPassword::setting()
{
    // The gateway takes printable ASCII only; anything else would reach it as '?'.
    const auto ascii = [](const QString &t) {
        // Space (0x20) and DEL (0x7F) are refused as well, so "AB C12" fails even though it has
        // six characters.
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    };
    // Both lengths are taken after trimming, so " ABC123 " passes as six characters; only the new
    // password is checked for ASCII.
    if (m_old.trimmed().size() != kLength || m_new.trimmed().size() != kLength || !ascii(m_new.trimmed())) {
        m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CGateProperties", "Input error! The contorl password is 6 bit")));
        return;
    }
    m_writing = m_new.trimmed().toLatin1();
    m_purpose = Purpose::Check;
    send(ReadTag, Frame::readRegisters(uint8_t(gateway()), protocol::reg::ControlPassword, protocol::reg::ControlPasswordRegisters),
         QT_TRANSLATE_NOOP("CGateProperties", " Read control password ... "));
}

void ControlPassword::step()
{
    send(WriteTag, Frame::writeRegisters(uint8_t(gateway()), protocol::reg::ControlPassword, m_writing),
         QT_TRANSLATE_NOOP("CGateProperties", " Setting control password ... "));
}

void ControlPassword::onAnswer(int tag, const Frame &answer)
{
    if (tag == ReadTag && isGood(answer, kReadAnswerBytes)) {
        const QString current = QString::fromLatin1(answer.bytes().mid(kFirstByte, kLength));
        if (m_purpose == Purpose::Show) {
            m_old = current;
            m_ctx.log.appendPending(current);
            logOk();
            emit changed();
            return;
        }
        logOk();
        // The comparison is exact, so a different letter case fails and no write is scheduled.
        if (current != m_old.trimmed()) {
            m_ctx.prompter.warn(translated(QT_TRANSLATE_NOOP("CGateProperties", "Old control password error!")));
            return;
        }
        scheduleStep();
    } else if (tag == WriteTag && isGood(answer, kWriteAnswerBytes)) {
        logOk();
        m_ctx.prompter.inform(translated(QT_TRANSLATE_NOOP("CGateProperties", "OK.Please wait 1 minutes，device is being reconnect")));
    } else {
        // A bad answer or an unknown tag is only logged as a failure; the fields and the purpose
        // stay as they were.
        logFailure();
    }
}

}  // namespace lumaro
