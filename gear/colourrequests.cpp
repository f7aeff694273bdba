/*
 * Builds and sends the two DT8 colour requests. Each payload is a run of 16-bit words that
 * Frame::writeRegisters wraps into one register write, addressed to the target's gateway and
 * target code. The log text is built from the same values. The send functions queue the payload
 * through the link, then update the model straight away.
 */
#include "colourrequests.h"

#include "devicecontext.h"
#include "dt8colour.h"
#include "frame.h"
#include "gatewaylink.h"
#include "printftext.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"

#include <QCoreApplication>

namespace lumaro::colourrequests {

namespace p = protocol;

namespace {
void appendWord(QByteArray &b, int word)
{
    // High byte first, and only the low 16 bits survive: 0x1234 goes out as 0x12, 0x34.
    b.append(char(uint8_t(word >> 8)));
    b.append(char(uint8_t(word)));
}
}  // namespace

QByteArray tcPayload(const DimmingTarget &target, int mirek)
{
    QByteArray words;
    appendWord(words, dt8::ColourTypeTc);
    appendWord(words, mirek);
    // Colour type, mirek, five NoChange words and Activate: eight words, sixteen bytes in all.
    for (int i = 0; i < 5; ++i)
        appendWord(words, dt8::NoChange);
    appendWord(words, dt8::Activate);
    return Frame::writeRegisters(uint8_t(target.gateway), p::reg::make(uint8_t(target.targetCode), p::item::Colour), words);
}

QByteArray rgbwPayload(const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control)
{
    QByteArray words;
    // Control word, colour type, one word per level, two NoChange words, Activate.
    appendWord(words, control);
    appendWord(words, dt8::ColourTypeRgbwaf);
    for (quint8 level : levels)
        appendWord(words, level);
    // Amber and free colour are not set.
    appendWord(words, dt8::NoChange);
    appendWord(words, dt8::NoChange);
    appendWord(words, dt8::Activate);
    return Frame::writeRegisters(uint8_t(target.gateway), p::reg::make(uint8_t(target.targetCode), p::item::ColourRgbwaf), words);
}

QString tcLogText(const DimmingTarget &target, int mirek)
{
    const QString text = QCoreApplication::translate("CDT8Tc", " Dimming colour temperature Tc to %dK ...  ");
    return target.caption + fromPrintf(text).arg(dt8::kelvin(mirek));
}

QString rgbwLogText(const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control)
{
    const QString text = QCoreApplication::translate("CColorPickerDlg", " Dimming colour to %d,%d,%d,%d,Control %d ...  ");
    return target.caption + fromPrintf(text).arg(levels[0]).arg(levels[1]).arg(levels[2]).arg(levels[3]).arg(control);
}

void sendTc(DeviceContext &context, const DimmingTarget &target, int mirek)
{
    // The answer wait scales with the link timeout: a comTimeout of 500 gives 1500.
    context.link.sendWithNotice(requester::Dt8Tc, kTcTag, tcPayload(target, mirek),
                                kWaitFactor * context.settings.comTimeout, tcLogText(target, mirek));
    dimmingmodel::applyColourTemperature(context.data, target, quint32(mirek));
}

void sendRgbw(DeviceContext &context, const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control)
{
    context.link.sendWithNotice(requester::ColourPicker, kRgbwTag, rgbwPayload(target, levels, control),
                                kWaitFactor * context.settings.comTimeout, rgbwLogText(target, levels, control));
    dimmingmodel::applyColour(context.data, target, levels);
}

}  // namespace lumaro::colourrequests
