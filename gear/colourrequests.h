#pragma once

#include "dimmingmodel.h"
#include "dimmingtarget.h"

#include <QByteArray>
#include <QString>

namespace lumaro {

struct DeviceContext;

// The two colour requests of DT8 colour gear: a colour temperature, and the R, G, B and W levels
// with the RGBWAF control byte. Each writes the target's colour registers in one frame and ends
// with ACTIVATE, so the gear applies the colour at once. Sent by the Tc and colour windows in
// live mode; the model is updated whatever the link did with the request.
namespace colourrequests {

inline constexpr int kTcTag = 114;
inline constexpr int kRgbwTag = 112;
// Several registers and a DALI exchange per register: three answer waits.
inline constexpr int kWaitFactor = 3;

QByteArray tcPayload(const DimmingTarget &target, int mirek);
QByteArray rgbwPayload(const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control);
QString tcLogText(const DimmingTarget &target, int mirek);
QString rgbwLogText(const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control);

// Queue the request (the link tells the user when the port is closed) and update the model.
void sendTc(DeviceContext &context, const DimmingTarget &target, int mirek);
void sendRgbw(DeviceContext &context, const DimmingTarget &target, const dimmingmodel::Rgbw &levels, int control);

}  // namespace colourrequests
}  // namespace lumaro
