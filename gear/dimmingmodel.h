#pragma once

#include "dimmingtarget.h"

#include <QtGlobal>
#include <array>

namespace lumaro {

class ProjectData;

// What the dimming, Tc and colour windows last sent, kept in the project data so that the gear
// list and the next window show it: the target's own record, spread to a group's members, to all
// gear of a gateway for its broadcast, and to all gear of every gateway for gateway 0 (whose
// group and broadcast records stay as they were).
namespace dimmingmodel {

using Rgbw = std::array<quint8, 4>;

void applyLevel(ProjectData &data, const DimmingTarget &target, int level);
void applyColourTemperature(ProjectData &data, const DimmingTarget &target, quint32 mirek);
// The colour levels, and full level (254) with them.
void applyColour(ProjectData &data, const DimmingTarget &target, const Rgbw &levels);

// The target's own record, as a window opens on it.
int level(const ProjectData &data, const DimmingTarget &target);
quint32 colourTemperature(const ProjectData &data, const DimmingTarget &target);
Rgbw colour(const ProjectData &data, const DimmingTarget &target);

}  // namespace dimmingmodel
}  // namespace lumaro
