/*
 * Holds the RS485 page's baud, parity and stop-bit choices as indexes into its text lists, and
 * packs them into the single register the gateway keeps them in.
 */
#include "rs485portsetting.h"

#include "frame.h"
#include "protocol.h"
#include "requesterid.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
const OneRegisterPage::Register kRegister{protocol::reg::Rs485Parameters, "RS485SETTING", Rs485PortSetting::ReadTag,
                                          Rs485PortSetting::WriteTag,
                                          QT_TRANSLATE_NOOP("CGateProperties", " Read rs485 parameter ... "),
                                          QT_TRANSLATE_NOOP("CGateProperties", " Setting rs485 parameter ... ")};
constexpr int kBaud9600 = 3;
constexpr int kTwoStopBits = 1;
}  // namespace

Rs485PortSetting::Rs485PortSetting(DeviceContext &context, int gateway, QObject *parent)
    : OneRegisterPage(context, gateway, requester::Rs485PortPage, kRegister, parent)
{
    // showStored replaces these defaults at once: with no stored key it reads 0 and selects 1200
    // baud, None and one stop bit.
    select(kBaud9600, 0, kTwoStopBits);
    showStored();
}

QStringList Rs485PortSetting::baudTexts()
{
    return {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
            QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400")};
}

QStringList Rs485PortSetting::parityTexts()
{
    return {QCoreApplication::translate("CGateProperties", "None"), QCoreApplication::translate("CGateProperties", "Odd"),
            QCoreApplication::translate("CGateProperties", "Even")};
}

QStringList Rs485PortSetting::stopBitTexts()
{
    return {QStringLiteral("1"), QStringLiteral("2")};
}

void Rs485PortSetting::select(int baud, int parity, int stopBits)
{
    // Out-of-range values are pulled to the nearest valid index, so a baud code of 9 shows as
    // 38400.
    m_baud = std::clamp(baud, 0, int(baudTexts().size()) - 1);
    m_parity = std::clamp(parity, 0, int(parityTexts().size()) - 1);
    m_stop = std::clamp(stopBits, 0, int(stopBitTexts().size()) - 1);
    emit changed();
}

uint16_t Rs485PortSetting::value() const
{
    // The low byte is the baud index. The high byte holds parity in its upper nibble and the
    // stop-bit index plus one in its lower nibble: 9600, Even and 2 stop bits give 0x2203.
    return uint16_t((m_parity << 4 | (m_stop + 1)) << 8 | m_baud);
}

// Stop bits 0 (nothing stored yet) shows as one stop bit, like 1 does.
void Rs485PortSetting::show(uint16_t value)
{
    // Reverses value(): 0x2203 gives stop code 2, so stop index 1, baud index 3 and parity 2. Bits
    // 4 to 7 are not read.
    const int stop = (value >> 8) & 0x0F;
    select(value & 0x0F, value >> 12, stop == 0 ? 0 : stop - 1);
}

}  // namespace lumaro
