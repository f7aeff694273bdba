/*
 * Reads or writes a single gateway register, matching each answer to its request by tag, and keeps
 * the last good value under the register's key in the project.
 */
#include "oneregisterpage.h"

#include "frame.h"

namespace lumaro {

namespace {
// Minimum answer lengths before the checksum, which makes 7 bytes in all for a read and 8 for a
// write.
constexpr int kReadAnswerBytes = 5;
constexpr int kWriteAnswerBytes = 6;
}  // namespace

OneRegisterPage::OneRegisterPage(DeviceContext &context, int gateway, int requesterId, const Register &reg,
                                 QObject *parent)
    : GatewayPage(context, gateway, requesterId, parent), m_reg(reg)
{
}

void OneRegisterPage::showStored()
{
    show(uint16_t(readNumber(m_reg.key)));
}

void OneRegisterPage::read()
{
    send(m_reg.readTag, Frame::readRegisters(uint8_t(gateway()), m_reg.number, 1), m_reg.readText);
}

void OneRegisterPage::setting()
{
    // Kept so that a write answer stores the value that was sent, even if the selection changes
    // meanwhile.
    m_written = value();
    send(m_reg.writeTag, Frame::writeRegister(uint8_t(gateway()), m_reg.number, m_written), m_reg.writeText);
}

void OneRegisterPage::onAnswer(int tag, const Frame &answer)
{
    if (tag == m_reg.readTag && isGood(answer, kReadAnswerBytes)) {
        const uint16_t v = readValue(answer);
        writeNumber(m_reg.key, v);
        show(v);
        logOk();
    } else if (tag == m_reg.writeTag && isGood(answer, kWriteAnswerBytes)) {
        writeNumber(m_reg.key, m_written);
        logOk();
    } else {
        // A wrong tag or a bad answer to either request leaves the stored value as it was.
        logFailure();
    }
}

}  // namespace lumaro
