/*
 * Simulates one DALI control gear, with optional colour control, that a gateway drives frame by
 * frame. command handles forward frames for the gear: arc power changes go through requestLevel,
 * configuration commands read values that special left in the DTRs, and queries return a backward
 * frame or nothing. special also runs the initialise and random-address search state, whose timer
 * advance counts down alongside any running fade. Colour values collect in a temporary colour that
 * activation, or storing a scene, power-on or system-failure level, consumes. powerOn and
 * systemFailure replay the stored levels and colours.
 */
#include "simgear.h"

#include "dalicommand.h"

#include <algorithm>
#include <cmath>

namespace lumaro::sim {

namespace {
// Reset values of IEC 62386-102.
constexpr uint8_t kResetLevel = 254;
constexpr uint8_t kResetFadeRate = 7;
// Random and search addresses are 24 bits wide; this value is what reset restores and what
// resetState checks for.
constexpr uint32_t kResetRandomAddress = 0xFFFFFF;
// A typical LED driver dims down to about 1 % (arc level 85).
constexpr uint8_t kDefaultPhysicalMinimum = 85;
// Backward frame for YES; a NO answer is no frame at all, see yesNo.
constexpr uint8_t kYes = 0xFF;
// UP and DOWN fade for 200 ms at the fade rate.
constexpr int kUpDownMs = 200;

// Queries that the shared command table does not name yet.
constexpr uint8_t kQueryContentDtr1 = 156;
constexpr uint8_t kQueryContentDtr2 = 157;
// Scene commands and queries each span 16 consecutive opcodes, base + 0 to base + 15, and the low
// nibble of the opcode picks the scene.
constexpr uint8_t kLastSceneOpcode = 15;
constexpr int kLastShortAddress = 63;
// Keeps a fixed random value within 24 bits; as a modulus it keeps drawn values one below the
// reset value.
constexpr uint32_t kAddressMask = 0xFFFFFF;

// The short address an addressing command carries as 2a + 1 (MASK: none), or nothing for a
// byte that is neither.
std::optional<uint8_t> commandAddress(uint8_t data)
{
    // MASK is passed through so callers can tell a deletion request from an invalid byte.
    if (data == dali::kMask)
        return data;
    // Example: 0x0B is odd and 0x0B >> 1 = 5, giving address 5; 0x0A is even and 0x81 gives 64, so
    // both yield nothing.
    if ((data & 1) != 0 && data >> 1 <= kLastShortAddress)
        return uint8_t(data >> 1);
    return std::nullopt;
}

std::optional<uint8_t> yesNo(bool yes)
{
    // A DALI NO is the absence of a backward frame, so false maps to nullopt rather than 0.
    return yes ? std::optional<uint8_t>(kYes) : std::nullopt;
}
}  // namespace

// Starts in reset values except that min follows the default physical minimum, matching what reset
// writes and resetState expects.
SimGear::SimGear()
    : m_min(kDefaultPhysicalMinimum),
      m_max(kResetLevel),
      m_physicalMin(kDefaultPhysicalMinimum),
      m_powerOn(kResetLevel),
      m_systemFailure(kResetLevel),
      m_fadeTime(0),
      m_fadeRate(kResetFadeRate),
      m_randomAddress(kResetRandomAddress),
      m_searchAddress(kResetRandomAddress)
{
    // MASK marks every scene as one the gear does not belong to.
    m_scenes.fill(dali::kMask);
}

int SimGear::fadeTimeMs(int code)
{
    if (code <= 0)
        return 0;
    // The time doubles every two codes: code 1 gives 500 × √2 ≈ 707 ms, code 4 gives 2000 ms, and
    // codes above 15 count as 15.
    return int(std::lround(500.0 * std::sqrt(std::pow(2.0, std::min(code, 15)))));
}

double SimGear::fadeRateStepsPerSecond(int code)
{
    // Steps per second halve every two codes: code 7 gives 506 / √128 ≈ 44.7, code 1 about 358;
    // codes outside 1..15 are clamped first.
    return 506.0 / std::sqrt(std::pow(2.0, std::clamp(code, 1, 15)));
}

void SimGear::setActualLevel(uint8_t level)
{
    // 0 switches off without clamping; MASK stands for the highest arc level, and any other level
    // is clamped into min..max. Any running fade is dropped.
    setLevelNow(level == 0 ? 0 : clampOn(level == dali::kMask ? dali::kMaxArcLevel : level));
}

void SimGear::setPhysicalMinimum(uint8_t level)
{
    // Raising the physical minimum drags min and then max up so physicalMin ≤ min ≤ max still
    // holds, which the std::clamp calls in the setters rely on, since clamp needs its low bound
    // not above its high bound.
    m_physicalMin = std::clamp<uint8_t>(level, 1, dali::kMaxArcLevel);
    m_min = std::max(m_min, m_physicalMin);
    m_max = std::max(m_max, m_min);
}

void SimGear::setMinLevel(uint8_t level)
{
    // Kept within physicalMin..max; with physicalMin 85, a request for 40 becomes 85.
    m_min = std::clamp(level, m_physicalMin, m_max);
}

void SimGear::setMaxLevel(uint8_t level)
{
    // Kept between min and the highest arc level, so max never drops below min.
    m_max = std::clamp(level, m_min, dali::kMaxArcLevel);
}

void SimGear::setFadeTime(uint8_t code)
{
    // Codes above 15 become 15; fadeTimeMs treats 0 as no fade.
    m_fadeTime = std::min<uint8_t>(code, 15);
}

void SimGear::setFadeRate(uint8_t code)
{
    // Rate codes are kept within 1..15, so 0 becomes 1.
    m_fadeRate = std::clamp<uint8_t>(code, 1, 15);
}

uint8_t SimGear::scene(int n) const
{
    // Out-of-range scene numbers read as MASK, not in the scene, and setScene ignores them.
    return n >= 0 && n < int(m_scenes.size()) ? m_scenes[size_t(n)] : dali::kMask;
}

void SimGear::setScene(int n, uint8_t level)
{
    if (n >= 0 && n < int(m_scenes.size()))
        m_scenes[size_t(n)] = level;
}

bool SimGear::resetState() const
{
    // Compares against what reset writes; min counts as reset when it equals the physical minimum,
    // and colours, search address and short address are not checked.
    return m_powerOn == kResetLevel && m_systemFailure == kResetLevel && m_min == m_physicalMin
        && m_max == kResetLevel && m_fadeRate == kResetFadeRate && m_fadeTime == 0
        && std::all_of(m_scenes.begin(), m_scenes.end(), [](uint8_t s) { return s == dali::kMask; })
        && m_groups == 0 && m_randomAddress == kResetRandomAddress;
}

uint8_t SimGear::status() const
{
    namespace st = dali::status;
    uint8_t s = 0;
    if (m_gearFailure)
        s |= st::ControlGearFailure;
    if (m_lampFailure)
        s |= st::LampFailure;
    // A failed lamp gives no light whatever level the gear holds.
    if (m_actual > 0 && !m_lampFailure)
        s |= st::LampPowerOn;
    if (m_limitError)
        s |= st::LimitError;
    if (fadeRunning())
        s |= st::FadeRunning;
    if (resetState())
        s |= st::ResetState;
    if (!hasShortAddress())
        s |= st::MissingShortAddress;
    if (m_powerCycleSeen)
        s |= st::PowerCycleSeen;
    return s;
}

uint8_t SimGear::clampOn(int level) const
{
    // Clamps to the current min..max; callers handle 0 themselves since it would otherwise become
    // min.
    return uint8_t(std::clamp(level, int(m_min), int(m_max)));
}

void SimGear::stopFade()
{
    // Zeroing both times ends any fade at the level reached so far.
    m_fadeTotalMs = 0;
    m_fadeElapsedMs = 0;
}

void SimGear::levelChanged()
{
    // Only nonzero levels count, so GoToLastActiveLevel and a MASK power-on level bring back a
    // level the lamp was on at.
    if (m_actual > 0)
        m_lastActive = m_actual;
}

void SimGear::setLevelNow(uint8_t level)
{
    // Stopping first makes a direct level win over a fade in progress.
    stopFade();
    m_actual = level;
    levelChanged();
}

void SimGear::requestLevel(uint8_t level, int fadeMs)
{
    // MASK means stop fading: the lamp stays at whatever level the fade had reached.
    if (level == dali::kMask) {
        stopFade();
        return;
    }
    uint8_t target = 0;
    if (level == 0) {
        m_limitError = false;
    } else {
        // A level outside min..max is clamped and flags a limit error: with min 85, a request for
        // 50 gives 85 with the error set; off never sets it.
        target = clampOn(level);
        m_limitError = target != level;
    }
    // With no fade time, or nothing to change, the level is set at once.
    if (fadeMs <= 0 || target == m_actual) {
        setLevelNow(target);
        return;
    }
    // A lamp that is off ignites at the minimum level and fades up from there; one that fades
    // to off goes down to the minimum and switches off at the end of the fade.
    if (m_actual == 0)
        m_actual = m_min;
    // advance interpolates from m_fadeFrom towards m_fadeTo over m_fadeTotalMs.
    m_fadeFrom = m_actual;
    m_fadeTo = target;
    m_fadeTotalMs = fadeMs;
    m_fadeElapsedMs = 0;
}

void SimGear::advance(int ms)
{
    if (ms <= 0)
        return;
    // The initialise timer runs whether or not a fade is running and stops at zero.
    m_initialiseLeftMs = std::max(0, m_initialiseLeftMs - ms);
    if (!fadeRunning())
        return;
    // A step that reaches or passes the end sets the target exactly, which is also where a fade to
    // off drops from min to 0.
    if (ms >= m_fadeTotalMs - m_fadeElapsedMs) {
        setLevelNow(m_fadeTo);
        return;
    }
    m_fadeElapsedMs += ms;
    // A fade to off travels towards min, not 0. Example: from 100 to 200 over 1000 ms, 250 ms in
    // gives 100 + 100 × 0.25 = 125.
    const int end = m_fadeTo == 0 ? m_min : m_fadeTo;
    const double done = double(m_fadeElapsedMs) / m_fadeTotalMs;
    m_actual = uint8_t(std::lround(m_fadeFrom + (end - m_fadeFrom) * done));
    levelChanged();
}

void SimGear::directArcPower(uint8_t level)
{
    // Uses the fade time, not the fade rate; MASK only stops a running fade and applies no colour.
    requestLevel(level, fadeTimeMs(m_fadeTime));
    if (level != dali::kMask)
        autoActivate();
}

void SimGear::storeActualLevelAsScene(int n)
{
    // The level passes through DTR0, so DTR0 holds the stored level afterwards.
    m_dtr[0] = m_actual;
    setScene(n, m_dtr[0]);
    // Colour is stored only on colour gear; otherwise the scene colour is left as it was.
    if (hasColour())
        setSceneColour(n, actualColour());
}

void SimGear::removeFromScene(int n)
{
    setScene(n, dali::kMask);
    setSceneColour(n, Dt8Colour());
}

void SimGear::reset()
{
    // Short address, DTRs, failure flags and the physical minimum survive a reset; the level goes
    // straight to the reset level with no fade.
    m_max = kResetLevel;
    m_min = m_physicalMin;
    m_powerOn = kResetLevel;
    m_systemFailure = kResetLevel;
    m_fadeRate = kResetFadeRate;
    m_fadeTime = 0;
    m_scenes.fill(dali::kMask);
    m_sceneColours.fill(Dt8Colour());
    m_powerOnColour = Dt8Colour();
    m_systemFailureColour = Dt8Colour();
    m_temporary = Dt8Colour();
    m_groups = 0;
    m_randomAddress = kResetRandomAddress;
    m_searchAddress = kResetRandomAddress;
    m_limitError = false;
    m_powerCycleSeen = false;
    setLevelNow(kResetLevel);
}

std::optional<uint8_t> SimGear::command(uint8_t opcode)
{
    using namespace dali::cmd;
    // The low nibble selects the scene or group for the ranged commands below and is unused for
    // other opcodes.
    const int sceneOf = opcode & 0x0F;
    // IEC 62386-209: a query of a scene, power-on or system-failure level makes the colour
    // queries report that level's colour; the gateway ends the report with its next command.
    m_report.reset();
    // Set only for colour gear that responds, so a gear that sends no backward frame reports no
    // colour either.
    if (hasColour() && m_responds) {
        if (opcode >= QuerySceneLevel0 && opcode <= QuerySceneLevel0 + kLastSceneOpcode)
            m_report = sceneColour(sceneOf);
        else if (opcode == QueryPowerOnLevel)
            m_report = m_powerOnColour;
        else if (opcode == QuerySystemFailureLevel)
            m_report = m_systemFailureColour;
    }

    // Arc power commands.
    switch (opcode) {
    case Off:
        // Off is immediate: the fade time is ignored.
        requestLevel(0, 0);
        return std::nullopt;
    case Up:
    case Down: {
        // No effect on a lamp that is off; DOWN never switches off.
        if (m_actual == 0)
            return std::nullopt;
        // Steps covered in 200 ms at the fade rate, at least one: rate 7 gives round(44.7 × 0.2) =
        // 9 steps.
        const int steps = std::max(1, int(std::lround(fadeRateStepsPerSecond(m_fadeRate) * kUpDownMs / 1000.0)));
        // The target is clamped, so at max or min nothing starts; the fade is set up directly, so
        // no limit error is raised.
        const uint8_t target = clampOn(m_actual + (opcode == Up ? steps : -steps));
        if (target != m_actual) {
            m_fadeFrom = m_actual;
            m_fadeTo = target;
            m_fadeTotalMs = kUpDownMs;
            m_fadeElapsedMs = 0;
        }
        return std::nullopt;
    }
    case StepUp:
        if (m_actual != 0)
            setLevelNow(clampOn(m_actual + 1));
        return std::nullopt;
    case StepDown:
        if (m_actual != 0)
            setLevelNow(clampOn(m_actual - 1));
        return std::nullopt;
    case RecallMaxLevel:
        requestLevel(m_max, 0);
        return std::nullopt;
    case RecallMinLevel:
        requestLevel(m_min, 0);
        return std::nullopt;
    case StepDownAndOff:
        if (m_actual != 0)
            setLevelNow(m_actual <= m_min ? 0 : uint8_t(m_actual - 1));
        return std::nullopt;
    case OnAndStepUp:
        // An off lamp switches on at min; an on lamp steps up within max.
        setLevelNow(m_actual == 0 ? m_min : clampOn(m_actual + 1));
        return std::nullopt;
    case GoToLastActiveLevel:
        // Fades with the fade time to the last nonzero level recorded by levelChanged.
        requestLevel(m_lastActive, fadeTimeMs(m_fadeTime));
        return std::nullopt;
    default:
        break;
    }
    if (opcode >= GoToScene0 && opcode <= GoToScene0 + kLastSceneOpcode) {
        // A scene the gear is not part of (MASK) leaves it where it is; a colour gear also shows
        // the scene's colour, or else the temporary colour when it activates automatically.
        if (scene(sceneOf) != dali::kMask) {
            requestLevel(scene(sceneOf), fadeTimeMs(m_fadeTime));
            if (!sceneColour(sceneOf).isMask())
                applyColour(sceneColour(sceneOf));
            else
                autoActivate();
        }
        return std::nullopt;
    }

    // Configuration commands: one call stands for the pair the gateway sends (see the class).
    switch (opcode) {
    case Reset:
        reset();
        return std::nullopt;
    case StoreActualLevelInDtr0:
        m_dtr[0] = m_actual;
        return std::nullopt;
    case SetMaxLevel:
        // MASK in DTR0 stands for the highest arc level; the result stays within min..highest, and
        // a lamp above the new max drops to it at once.
        m_max = std::clamp(m_dtr[0] == dali::kMask ? dali::kMaxArcLevel : m_dtr[0], m_min, dali::kMaxArcLevel);
        if (m_actual > m_max)
            setLevelNow(m_max);
        return std::nullopt;
    case SetMinLevel:
        // DTR0 is kept within physicalMin..max; a lamp that is on below the new min jumps up to
        // it, while an off lamp stays off.
        m_min = std::clamp(m_dtr[0], m_physicalMin, m_max);
        if (m_actual != 0 && m_actual < m_min)
            setLevelNow(m_min);
        return std::nullopt;
    case SetSystemFailureLevel:
        m_systemFailure = m_dtr[0];
        // The temporary colour is consumed here, so the next stored level starts from a default
        // colour.
        m_systemFailureColour = takeTemporary();
        return std::nullopt;
    case SetPowerOnLevel:
        m_powerOn = m_dtr[0];
        m_powerOnColour = takeTemporary();
        return std::nullopt;
    case SetFadeTime:
        setFadeTime(m_dtr[0]);
        return std::nullopt;
    case SetFadeRate:
        setFadeRate(m_dtr[0]);
        return std::nullopt;
    default:
        break;
    }
    if (opcode >= SetScene0 && opcode <= SetScene0 + kLastSceneOpcode) {
        // Scenes store DTR0 unclamped; clamping happens when the scene is recalled through
        // requestLevel.
        setScene(sceneOf, m_dtr[0]);
        setSceneColour(sceneOf, takeTemporary());
        return std::nullopt;
    }
    if (opcode >= RemoveFromScene0 && opcode <= RemoveFromScene0 + kLastSceneOpcode) {
        removeFromScene(sceneOf);
        return std::nullopt;
    }
    if (opcode >= AddToGroup0 && opcode <= AddToGroup0 + 15) {
        // The low nibble is the group bit: AddToGroup0 + 5 sets 0x0020.
        m_groups = uint16_t(m_groups | 1u << sceneOf);
        return std::nullopt;
    }
    if (opcode >= RemoveFromGroup0 && opcode <= RemoveFromGroup0 + 15) {
        m_groups = uint16_t(m_groups & ~(1u << sceneOf));
        return std::nullopt;
    }
    if (opcode == SetShortAddress) {
        // DTR0 holds 2a + 1, or MASK to delete the address; anything else is no address.
        if (m_dtr[0] == dali::kMask)
            setShortAddress(dali::kMask);
        else if ((m_dtr[0] & 1) != 0 && m_dtr[0] >> 1 <= kLastShortAddress)
            setShortAddress(uint8_t(m_dtr[0] >> 1));
        // Any other DTR0 value leaves the current short address unchanged.
        return std::nullopt;
    }

    // Queries: a gear that does not respond sends no backward frame.
    if (!m_responds)
        return std::nullopt;
    switch (opcode) {
    case QueryStatus: return status();
    case QueryControlGearPresent: return kYes;
    case QueryLampFailure: return yesNo(m_lampFailure);
    // Derived from status, so a lamp failure reads as not powered.
    case QueryLampPowerOn: return yesNo((status() & dali::status::LampPowerOn) != 0);
    case QueryLimitError: return yesNo(m_limitError);
    case QueryResetState: return yesNo(resetState());
    case QueryMissingShortAddress: return yesNo(!hasShortAddress());
    case QueryVersionNumber: return m_version;
    case QueryContentDtr0: return m_dtr[0];
    case QueryDeviceType: return m_deviceType;
    case QueryPhysicalMinimum: return m_physicalMin;
    case kQueryContentDtr1: return m_dtr[1];
    case kQueryContentDtr2: return m_dtr[2];
    case QueryActualLevel: return m_actual;
    case QueryMaxLevel: return m_max;
    case QueryMinLevel: return m_min;
    case QueryPowerOnLevel: return m_powerOn;
    case QuerySystemFailureLevel: return m_systemFailure;
    // Fade time in the high nibble, rate in the low: reset values 0 and 7 give 0x07.
    case QueryFadeTimeRate: return uint8_t(m_fadeTime << 4 | m_fadeRate);
    case QueryGroups0To7: return uint8_t(m_groups & 0xFF);
    case QueryGroups8To15: return uint8_t(m_groups >> 8);
    // The 24-bit random address goes out in three bytes, high first; the reset value reads 0xFF in
    // each.
    case QueryRandomAddressH: return uint8_t(m_randomAddress >> 16);
    case QueryRandomAddressM: return uint8_t(m_randomAddress >> 8);
    case QueryRandomAddressL: return uint8_t(m_randomAddress);
    default: break;
    }
    if (opcode >= QuerySceneLevel0 && opcode <= QuerySceneLevel0 + kLastSceneOpcode)
        return scene(sceneOf);
    return std::nullopt;
}

uint8_t SimGear::activeColourType() const
{
    // Until a colour is applied, the type follows the gear's capability: colour temperature if it
    // supports it, RGBWAF otherwise.
    if (m_activeType != 0)
        return m_activeType;
    return colourByTemperature() ? Dt8Colour::kTypeTc : Dt8Colour::kTypeRgbwaf;
}

uint8_t SimGear::rgbwafControl() const
{
    if (m_control)
        return *m_control;
    // With no control byte set yet, one bit per available channel, capped at kChannels: three
    // channels give 0b111 = 7.
    return uint8_t((1u << std::min(channelCount(), Dt8Colour::kChannels)) - 1);
}

Dt8Colour SimGear::actualColour() const
{
    Dt8Colour c;
    c.type = activeColourType();
    c.mirek = m_mirek;
    c.channels = m_channels;
    c.control = rgbwafControl();
    return c;
}

void SimGear::setTemporaryColourType(uint8_t type)
{
    // Non-colour gear keeps a default temporary colour, so the store commands then save the
    // default colour.
    if (hasColour())
        m_temporary.type = type;
}

void SimGear::setTemporaryColourTemperature(uint16_t mirek)
{
    if (hasColour())
        m_temporary.mirek = mirek;
}

void SimGear::setTemporaryChannel(int c, uint8_t level)
{
    if (hasColour() && c >= 0 && c < Dt8Colour::kChannels)
        m_temporary.channels[size_t(c)] = level;
}

void SimGear::setTemporaryControl(uint8_t control)
{
    if (hasColour())
        m_temporary.control = control;
}

Dt8Colour SimGear::takeTemporary()
{
    // Returning and clearing together means each stored or activated temporary colour is used
    // once.
    const Dt8Colour taken = m_temporary;
    m_temporary = Dt8Colour();
    return taken;
}

void SimGear::applyColour(const Dt8Colour &colour)
{
    if (!hasColour())
        return;
    // A colour of a type the gear can't show is ignored, leaving the active type unchanged.
    if (colour.type == Dt8Colour::kTypeTc && colourByTemperature()) {
        m_activeType = Dt8Colour::kTypeTc;
        // A masked mirek keeps the current temperature but still switches to colour temperature.
        // Otherwise limits apply: with limits 150..370 a request for 400 gives 370 and sets the
        // out-of-range flag, which the next in-range value clears.
        if (colour.mirek != Dt8Colour::kMirekMask) {
            const uint16_t clamped = std::clamp(colour.mirek, m_tcCoolest, m_tcWarmest);
            m_tcOutOfRange = clamped != colour.mirek;
            m_mirek = clamped;
        }
    } else if (colour.type == Dt8Colour::kTypeRgbwaf && channelCount() > 0) {
        m_activeType = Dt8Colour::kTypeRgbwaf;
        // Masked channels and a masked control byte keep their values, so a partial colour changes
        // only what it names.
        for (int c = 0; c < Dt8Colour::kChannels; ++c)
            if (colour.channels[size_t(c)] != Dt8Colour::kMask)
                m_channels[size_t(c)] = colour.channels[size_t(c)];
        if (colour.control != Dt8Colour::kMask)
            m_control = colour.control;
    }
}

void SimGear::autoActivate()
{
    // Only with auto-activation enabled and something set in the temporary colour; otherwise the
    // temporary colour stays pending.
    if (hasColour() && m_autoActivate && !m_temporary.isMask())
        applyColour(takeTemporary());
}

void SimGear::dt8Command(uint8_t opcode)
{
    if (!hasColour())
        return;
    // Worked out once before the switch, from the level and type at the time of the command.
    const bool tcOn = activeColourType() == Dt8Colour::kTypeTc && m_actual > 0;
    switch (opcode) {
    case dt8::Activate:
        applyColour(takeTemporary());
        break;
    // One mirek per step, never past a limit; only while the lamp is on in colour temperature.
    case dt8::StepCooler:
        if (tcOn && m_mirek > m_tcCoolest)
            --m_mirek;
        break;
    case dt8::StepWarmer:
        if (tcOn && m_mirek < m_tcWarmest)
            ++m_mirek;
        break;
    default:
        break;
    }
}

uint16_t SimGear::tcLimit(dt8::TcLimit which) const
{
    switch (which) {
    case dt8::TcLimit::Coolest: return m_tcCoolest;
    case dt8::TcLimit::Warmest: return m_tcWarmest;
    case dt8::TcLimit::PhysicalCoolest: return m_tcPhysicalCoolest;
    case dt8::TcLimit::PhysicalWarmest: return m_tcPhysicalWarmest;
    }
    // Reached only for a value outside the four named limits.
    return Dt8Colour::kMirekMask;
}

void SimGear::storeTcLimit(dt8::TcLimit which, uint16_t mirek)
{
    switch (which) {
    case dt8::TcLimit::PhysicalCoolest:
        m_tcPhysicalCoolest = mirek;
        // Moving one physical limit pushes the other, so physical coolest never exceeds physical
        // warmest.
        m_tcPhysicalWarmest = std::max(m_tcPhysicalWarmest, mirek);
        break;
    case dt8::TcLimit::PhysicalWarmest:
        m_tcPhysicalWarmest = mirek;
        m_tcPhysicalCoolest = std::min(m_tcPhysicalCoolest, mirek);
        break;
    case dt8::TcLimit::Coolest:
        m_tcCoolest = std::clamp(mirek, m_tcPhysicalCoolest, m_tcPhysicalWarmest);
        m_tcWarmest = std::max(m_tcWarmest, m_tcCoolest);
        break;
    case dt8::TcLimit::Warmest:
        m_tcWarmest = std::clamp(mirek, m_tcPhysicalCoolest, m_tcPhysicalWarmest);
        m_tcCoolest = std::min(m_tcCoolest, m_tcWarmest);
        break;
    }
    // Coolest and warmest always lie within the physical limits.
    m_tcCoolest = std::clamp(m_tcCoolest, m_tcPhysicalCoolest, m_tcPhysicalWarmest);
    m_tcWarmest = std::clamp(m_tcWarmest, m_tcCoolest, m_tcPhysicalWarmest);
}

uint8_t SimGear::colourStatus() const
{
    // Exactly one mode bit is set, using the same fallback as activeColourType.
    uint8_t s = activeColourType() == Dt8Colour::kTypeTc ? dt8::StatusTcActive : dt8::StatusRgbwafActive;
    if (m_tcOutOfRange)
        s |= dt8::StatusTcOutOfRange;
    return s;
}

uint8_t SimGear::assignedColour(int c) const
{
    // Channels beyond the gear's channel count read as 0 even if assignColour wrote them.
    return c >= 0 && c < std::min(channelCount(), Dt8Colour::kChannels) ? m_assigned[size_t(c)] : 0;
}

void SimGear::assignColour(int c, uint8_t colour)
{
    // Colour codes above dt8::LastColour and channels outside 0..kChannels - 1 are ignored.
    if (c >= 0 && c < Dt8Colour::kChannels && colour <= dt8::LastColour)
        m_assigned[size_t(c)] = colour;
}

Dt8Colour SimGear::sceneColour(int n) const
{
    // Out-of-range scenes yield a default colour, and setSceneColour ignores them.
    return n >= 0 && n < int(m_sceneColours.size()) ? m_sceneColours[size_t(n)] : Dt8Colour();
}

void SimGear::setSceneColour(int n, const Dt8Colour &colour)
{
    if (n >= 0 && n < int(m_sceneColours.size()))
        m_sceneColours[size_t(n)] = colour;
}

void SimGear::powerOn()
{
    stopFade();
    // A MASK power-on level brings back the last active level; 0 stays off, and other levels are
    // clamped into min..max.
    const uint8_t level = m_powerOn == dali::kMask ? m_lastActive : m_powerOn;
    setLevelNow(level == 0 ? 0 : clampOn(level));
    applyColour(m_powerOnColour);
    // Stays set until reset clears it; status reports it.
    m_powerCycleSeen = true;
}

void SimGear::systemFailure()
{
    // MASK means the current level and colour are kept on failure.
    if (m_systemFailure == dali::kMask)
        return;
    setLevelNow(m_systemFailure == 0 ? 0 : clampOn(m_systemFailure));
    applyColour(m_systemFailureColour);
}

void SimGear::setShortAddress(uint8_t address)
{
    // Values above 63 other than MASK are ignored, keeping the old address.
    if (address == dali::kMask || address <= kLastShortAddress)
        m_shortAddress = address;
}

std::optional<uint8_t> SimGear::special(uint8_t addressByte, uint8_t data, uint32_t randomDraw)
{
    namespace sp = dali::special;
    switch (addressByte) {
    case sp::Dtr0:
        m_dtr[0] = data;
        return std::nullopt;
    case sp::Dtr1:
        m_dtr[1] = data;
        return std::nullopt;
    case sp::Dtr2:
        m_dtr[2] = data;
        return std::nullopt;
    case sp::Initialise: {
        // The all code selects every gear and the unaddressed code only gear without a short
        // address; an address byte 2a + 1 selects only the gear with short address a, overriding
        // both.
        bool selected = data == sp::InitialiseAll || (data == sp::InitialiseUnaddressed && !hasShortAddress());
        if (const auto a = commandAddress(data); a && *a != dali::kMask)
            selected = *a == m_shortAddress;
        if (selected) {
            // Restarts the timer that advance counts down and brings back a gear withdrawn in an
            // earlier search.
            m_initialiseLeftMs = kInitialiseMs;
            m_withdrawn = false;
        }
        return std::nullopt;
    }
    default:
        break;
    }

    // The rest acts only in the initialise state.
    if (!initialised())
        return std::nullopt;
    // Taken before the switch, so it uses the search address as it stood before this frame.
    const bool selectedBySearch = m_randomAddress == m_searchAddress;
    switch (addressByte) {
    case sp::Terminate:
        m_initialiseLeftMs = 0;
        m_withdrawn = false;
        return std::nullopt;
    case sp::Randomise:
        // 0..0xFFFFFE: never the reset value.
        m_randomAddress = m_fixedRandom ? *m_fixedRandom & kAddressMask : randomDraw % kAddressMask;
        return std::nullopt;
    case sp::Compare:
        // YES from every gear that is not withdrawn and whose random address is at or below the
        // search address, so the controller can narrow the search address to the lowest one.
        return yesNo(m_responds && !m_withdrawn && m_randomAddress <= m_searchAddress);
    case sp::Withdraw:
        if (selectedBySearch)
            m_withdrawn = true;
        return std::nullopt;
    case sp::SearchAddrH:
        // Each byte replaces 8 bits of the 24-bit search address: H = 0x12 turns 0xFFFFFF into
        // 0x12FFFF.
        m_searchAddress = (m_searchAddress & 0x00FFFF) | uint32_t(data) << 16;
        return std::nullopt;
    case sp::SearchAddrM:
        m_searchAddress = (m_searchAddress & 0xFF00FF) | uint32_t(data) << 8;
        return std::nullopt;
    case sp::SearchAddrL:
        m_searchAddress = (m_searchAddress & 0xFFFF00) | data;
        return std::nullopt;
    case sp::ProgramShortAddress:
        // Only the gear whose random address equals the search address takes the address; MASK
        // deletes it and an invalid byte is ignored.
        if (selectedBySearch)
            if (const auto a = commandAddress(data))
                setShortAddress(*a);
        return std::nullopt;
    case sp::VerifyShortAddress:
        // Compares the address decoded from 2a + 1 with the gear's own; an invalid byte decodes to
        // nothing and never matches.
        return yesNo(m_responds && hasShortAddress() && commandAddress(data) == m_shortAddress);
    case sp::QueryShortAddress:
        if (!m_responds || !selectedBySearch)
            return std::nullopt;
        // Answers with the byte built by sp::addressByte, or MASK when the gear has no short
        // address.
        return hasShortAddress() ? sp::addressByte(m_shortAddress) : dali::kMask;
    default:
        return std::nullopt;
    }
}

}  // namespace lumaro::sim
