/*
 * Writes what a dimming, Tc or colour command last set into the project records, and reads it back
 * when a window opens. spread() walks every record that a command to the target reaches. For the
 * all-gateways code that is every gear of every gateway. For a short address it is one gear, for a
 * group the group's record plus each member gear, and for Broadcast the gateway's broadcast record
 * plus all its gear. The three apply functions hand spread() one setter per record kind. readOwn()
 * picks only the target's own record, and the three getters read through it.
 */
#include "dimmingmodel.h"

#include "dalicommand.h"
#include "projectdata.h"
#include "protocol.h"

#include <functional>

namespace lumaro::dimmingmodel {

namespace p = protocol;

namespace {

// The gear a command to the target reaches, then the target's own group or broadcast record.
void spread(ProjectData &data, const DimmingTarget &t, const std::function<void(GearRecord &)> &gear,
            const std::function<void(GroupRecord &)> &group, const std::function<void(GatewayRecord &)> &broadcast)
{
    // The all-gateways case touches gear records only, so no group or broadcast record changes
    // here.
    if (t.gateway == p::kAllGateways) {
        for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g)
            for (GearRecord &r : data.gateway(g).gear)
                gear(r);
        return;
    }
    // A gateway past the last one changes nothing.
    if (t.gateway > ProjectData::kLastGateway)
        return;
    GatewayRecord &gw = data.gateway(t.gateway);
    // A target code that is neither a short address, a group nor Broadcast falls through every
    // branch and changes nothing.
    if (p::target::isShortAddress(t.targetCode)) {
        gear(gw.gear[size_t(t.targetCode)]);
    } else if (p::target::isGroup(t.targetCode)) {
        // Group codes start at FirstGroup, so the code minus FirstGroup indexes the gateway's
        // group records. The group's own record is written before its members.
        GroupRecord &k = gw.groups[size_t(t.targetCode - p::target::FirstGroup)];
        group(k);
        // Membership is tested for each of the GearCount short addresses, so a group with no
        // members changes only its own record.
        for (int a = 0; a < p::target::GearCount; ++a)
            if (k.hasMember(a))
                gear(gw.gear[size_t(a)]);
    } else if (t.targetCode == p::target::Broadcast) {
        broadcast(gw);
        for (GearRecord &r : gw.gear)
            gear(r);
    }
}

}  // namespace

void applyLevel(ProjectData &data, const DimmingTarget &target, int level)
{
    // The level is narrowed to a byte once, so every record gets the same value; 300 would be
    // stored as 44.
    const auto l = quint8(level);
    spread(data, target, [l](GearRecord &r) { r.level = l; }, [l](GroupRecord &r) { r.level = l; },
           [l](GatewayRecord &r) { r.broadcastLevel = l; });
}

void applyColourTemperature(ProjectData &data, const DimmingTarget &target, quint32 mirek)
{
    spread(data, target, [mirek](GearRecord &r) { r.colourTemperature = mirek; },
           [mirek](GroupRecord &r) { r.colourTemperature = mirek; },
           [mirek](GatewayRecord &r) { r.broadcastColourTemperature = mirek; });
}

void applyColour(ProjectData &data, const DimmingTarget &target, const Rgbw &levels)
{
    // A colour always comes with full arc level, so after a colour command every record reached
    // shows the light at maximum.
    constexpr quint8 full = dali::kMaxArcLevel;
    spread(data, target,
           [&levels](GearRecord &r) {
               r.colour = levels;
               r.level = full;
           },
           [&levels](GroupRecord &r) {
               r.colour = levels;
               r.level = full;
           },
           [&levels](GatewayRecord &r) {
               r.broadcastColour = levels;
               r.broadcastLevel = full;
           });
}

namespace {
// An out-of-range gateway gives a value-initialised T. Any target code that is not a short address
// or a group reads the broadcast record, so Broadcast and unknown codes both land there.
template <typename T>
T readOwn(const ProjectData &data, const DimmingTarget &t, T (*gear)(const GearRecord &),
          T (*group)(const GroupRecord &), T (*broadcast)(const GatewayRecord &))
{
    if (t.gateway < 0 || t.gateway > ProjectData::kLastGateway)
        return T{};
    const GatewayRecord &gw = data.gateway(t.gateway);
    if (p::target::isShortAddress(t.targetCode))
        return gear(gw.gear[size_t(t.targetCode)]);
    if (p::target::isGroup(t.targetCode))
        return group(gw.groups[size_t(t.targetCode - p::target::FirstGroup)]);
    return broadcast(gw);
}
}  // namespace

int level(const ProjectData &data, const DimmingTarget &target)
{
    return readOwn<int>(data, target, [](const GearRecord &r) { return int(r.level); },
                        [](const GroupRecord &r) { return int(r.level); },
                        [](const GatewayRecord &r) { return int(r.broadcastLevel); });
}

quint32 colourTemperature(const ProjectData &data, const DimmingTarget &target)
{
    return readOwn<quint32>(data, target, [](const GearRecord &r) { return r.colourTemperature; },
                            [](const GroupRecord &r) { return r.colourTemperature; },
                            [](const GatewayRecord &r) { return r.broadcastColourTemperature; });
}

Rgbw colour(const ProjectData &data, const DimmingTarget &target)
{
    return readOwn<Rgbw>(data, target, [](const GearRecord &r) { return r.colour; },
                         [](const GroupRecord &r) { return r.colour; },
                         [](const GatewayRecord &r) { return r.broadcastColour; });
}

}  // namespace lumaro::dimmingmodel
