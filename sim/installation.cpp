/*
 * Builds an Installation of simulated gateways, gear and input devices from an INI text, and turns
 * bad or unknown entries into warnings instead of failing. fromText() decodes each section name
 * into a gateway and a short address and hands the section to Reader. Reader's gatewayKeys(),
 * gearKeys() and inputDevice() parse values with the decimal, hex, boolean and groupList helpers
 * and apply them. Gear are gathered per gateway and address and put on the buses at the end,
 * followed by the input devices. gatewayAt() creates gateways on demand in ascending address
 * order. Only an unreadable or oversized file yields an error.
 */
#include "installation.h"

#include "dalicommand.h"
#include "inidocument.h"
#include "protocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace lumaro::sim {

namespace {
// Decimal, or hexadecimal with a 0x prefix.
std::optional<int> decimal(const QString &text, int low, int high)
{
    bool ok = false;
    // Both "0x1F" and "31" give 31; a bare "0x" leaves nothing to parse and fails.
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                            : text.toInt(&ok, 10);
    // Values out of range are refused here, not clamped.
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// Hexadecimal digits, as the project file writes model codes; a 0x prefix is allowed.
std::optional<int> hex(const QString &text, int high)
{
    const QString digits = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2) : text;
    bool ok = false;
    // Unlike decimal(), plain digits are hexadecimal too, so "20" is 32; "-5" parses but is
    // refused by the v < 0 check.
    const int v = digits.toInt(&ok, 16);
    if (!ok || v < 0 || v > high)
        return std::nullopt;
    return v;
}

std::optional<bool> boolean(const QString &text)
{
    // Matching is case-insensitive, so yes, Yes and 1 are all true; any other text, even an empty
    // one, gives no value.
    const QString t = text.toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("NO") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// A comma-separated list of group numbers 0..15; empty for none.
std::optional<uint16_t> groupList(const QString &text)
{
    uint16_t groups = 0;
    // Empty parts are skipped, so an empty text or "1,,2" is accepted; "0,3" sets bits 0 and 3,
    // giving 0x0009, and a repeated group just sets its bit again.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto g = decimal(part.trimmed(), 0, protocol::target::GroupCount - 1);
        if (!g)
            return std::nullopt;
        groups = uint16_t(groups | 1u << *g);
    }
    return groups;
}

class Reader
{
public:
    // m_warnings refers to the caller's list, which has to outlive the Reader.
    Reader(QString origin, QStringList &warnings) : m_origin(std::move(origin)), m_warnings(warnings) {}

    void warn(int line, const QString &message)
    {
        if (m_origin.isEmpty())
            m_warnings.append(QCoreApplication::translate("Installation", "line %1: %2").arg(line).arg(message));
        else
            m_warnings.append(
                QCoreApplication::translate("Installation", "%1:%2: %3").arg(m_origin).arg(line).arg(message));
    }
    void invalid(const IniDocument::Entry &e)
    {
        warn(e.line,
             QCoreApplication::translate("Installation", "%1=%2 is not valid; ignored").arg(e.key, e.value));
    }
    void adjusted(const IniDocument::Entry &e, int to)
    {
        warn(e.line, QCoreApplication::translate("Installation", "%1=%2 is out of range; %3 is used")
                         .arg(e.key, e.value)
                         .arg(to));
    }

    void gatewayKeys(const IniDocument::Section &s, SimGateway &gw)
    {
        // Entries are applied in file order, so a repeated key ends with its last valid value, and
        // an invalid repeat keeps the earlier one.
        for (const IniDocument::Entry &e : s.entries) {
            if (e.key == QLatin1String("MODEL")) {
                if (const auto v = hex(e.value, 0xFF))
                    gw.setModel(uint8_t(*v));
                else
                    invalid(e);
            } else if (e.key == QLatin1String("VER")) {
                if (const auto v = decimal(e.value, 0, 255))
                    gw.setVersion(uint8_t(*v));
                else
                    invalid(e);
            } else if (e.key == QLatin1String("STATUSFLAGS")) {
                if (const auto v = decimal(e.value, 0, 255))
                    gw.setStatusFlags(uint8_t(*v));
                else
                    invalid(e);
            } else if (e.key == QLatin1String("PASSWORD")) {
                // The password is taken as Latin-1 bytes and must be exactly kPasswordBytes long
                // after trimming.
                const QByteArray p = e.value.trimmed().toLatin1();
                if (p.size() == SimGateway::kPasswordBytes)
                    gw.setControlPassword(p);
                else
                    invalid(e);
            } else if (e.key == QLatin1String("PASSWORDRESTARTMS")) {
                // The longest allowed restart delay is 600000 ms, which is ten minutes.
                constexpr int kLongestRestartMs = 600000;
                if (const auto v = decimal(e.value, 0, kLongestRestartMs))
                    gw.setPasswordRestartMs(*v);
                else
                    invalid(e);
            } else {
                warn(e.line, QCoreApplication::translate("Installation", "unknown key %1").arg(e.key));
            }
        }
    }

    // shortAddress: the address of the section's name, which the gear holds unless UNADDRESSED.
    void gearKeys(const IniDocument::Section &s, SimGear &gear, int shortAddress)
    {
        // The last line of a key counts; the keys are applied in an order that lets the limits
        // (physical minimum, maximum, minimum) settle before the levels are clamped to them.
        QMap<QString, IniDocument::Entry> last;
        // QMap::insert replaces an earlier entry with the same key, which is how the last line
        // wins.
        for (const IniDocument::Entry &e : s.entries)
            last.insert(e.key, e);
        auto take = [&](const char *key) -> std::optional<IniDocument::Entry> {
            const auto it = last.constFind(QLatin1String(key));
            if (it == last.constEnd())
                return std::nullopt;
            IniDocument::Entry e = *it;
            // Erasing each taken key leaves in last only the keys that nothing applied, and the
            // end of gearKeys() reports those as unknown.
            last.erase(it);
            return e;
        };
        // apply sets the value and result reads it back. If the gear holds something else
        // afterwards, for example MAX=200 read back as 180, adjusted() warns that 180 is used.
        auto level = [&](const char *key, int low, int high, auto apply, auto result) {
            if (const auto e = take(key)) {
                if (const auto v = decimal(e->value, low, high)) {
                    apply(uint8_t(*v));
                    if (result() != *v)
                        adjusted(*e, result());
                } else {
                    invalid(*e);
                }
            }
        };
        auto flag = [&](const char *key, auto apply) {
            if (const auto e = take(key)) {
                if (const auto v = boolean(e->value))
                    apply(*v);
                else
                    invalid(*e);
            }
        };

        // The minimum level follows the physical minimum, as after a reset; an explicit MIN
        // comes next.
        level("PHYMIN", 1, 254,
              [&](uint8_t v) {
                  // The minimum level is set along with the physical minimum, as a reset does;
                  // only the physical minimum is read back for the check.
                  gear.setPhysicalMinimum(v);
                  gear.setMinLevel(v);
              },
              [&] { return gear.physicalMinimum(); });
        level("MAX", 1, 254, [&](uint8_t v) { gear.setMaxLevel(v); }, [&] { return gear.maxLevel(); });
        level("MIN", 1, 254, [&](uint8_t v) { gear.setMinLevel(v); }, [&] { return gear.minLevel(); });
        level("POWERON", 0, 255, [&](uint8_t v) { gear.setPowerOnLevel(v); }, [&] { return gear.powerOnLevel(); });
        level("SYSFAIL", 0, 255, [&](uint8_t v) { gear.setSystemFailureLevel(v); },
              [&] { return gear.systemFailureLevel(); });
        level("FADETIME", 0, 15, [&](uint8_t v) { gear.setFadeTime(v); }, [&] { return gear.fadeTime(); });
        level("FADERATE", 1, 15, [&](uint8_t v) { gear.setFadeRate(v); }, [&] { return gear.fadeRate(); });
        level("VER", 0, 255, [&](uint8_t v) { gear.setVersion(v); }, [&] { return gear.version(); });
        // The keys run from SCENE0 to SCENE(SceneCount-1), each taking 0..255.
        for (int n = 0; n < protocol::target::SceneCount; ++n) {
            const QByteArray key = "SCENE" + QByteArray::number(n);
            level(key.constData(), 0, 255, [&](uint8_t v) { gear.setScene(n, v); }, [&] { return gear.scene(n); });
        }
        if (const auto e = take("TYPE")) {
            if (const auto v = hex(e->value, 0xFF))
                gear.setDeviceType(uint8_t(*v));
            else
                invalid(*e);
        }
        if (const auto e = take("RANDOM")) {
            if (const auto v = hex(e->value, 0xFFFFFF))
                gear.setRandomAddress(uint32_t(*v));
            else
                invalid(*e);
        }
        if (const auto e = take("FIXEDRANDOM")) {
            // Taken after RANDOM, so it overrides that key and sets the same value as both the
            // random and the fixed address; 0xFFFFFF is refused here.
            if (const auto v = hex(e->value, 0xFFFFFE)) {
                gear.setRandomAddress(uint32_t(*v));
                gear.setFixedRandomAddress(uint32_t(*v));
            } else {
                invalid(*e);
            }
        }
        if (const auto e = take("REPORTEDTYPE")) {
            if (const auto v = hex(e->value, 0xFF))
                gear.setTypeAsReported(uint8_t(*v));
            else
                invalid(*e);
        }
        // UNADDRESSED=no restores the section's address, so a later section can undo an earlier
        // UNADDRESSED=yes.
        flag("UNADDRESSED", [&](bool v) { gear.setShortAddress(v ? dali::kMask : uint8_t(shortAddress)); });
        if (const auto e = take("GROUPS")) {
            if (const auto v = groupList(e->value))
                gear.setGroups(*v);
            else
                invalid(*e);
        }
        level("COLOURTYPE", 0, 255, [&](uint8_t v) { gear.setColourType(v); }, [&] { return gear.colourType(); });
        if (const auto e = take("TC")) {
            if (const auto v = decimal(e->value, 0, 0xFFFF))
                gear.setColourTemperature(uint16_t(*v));
            else
                invalid(*e);
        }
        // Physical limits first: coolest and warmest are kept within them.
        {
            const std::pair<const char *, dt8::TcLimit> limits[] = {
                {"TCPHYSCOOLEST", dt8::TcLimit::PhysicalCoolest}, {"TCPHYSWARMEST", dt8::TcLimit::PhysicalWarmest},
                {"TCCOOLEST", dt8::TcLimit::Coolest}, {"TCWARMEST", dt8::TcLimit::Warmest}};
            for (const auto &[key, which] : limits) {
                if (const auto e = take(key)) {
                    if (const auto v = decimal(e->value, 1, 0xFFFE)) {
                        gear.storeTcLimit(which, uint16_t(*v));
                        // A limit that storeTcLimit moved is reported with the value it kept.
                        if (gear.tcLimit(which) != *v)
                            adjusted(*e, gear.tcLimit(which));
                    } else {
                        invalid(*e);
                    }
                }
            }
        }
        flag("AUTOACTIVATE", [&](bool v) { gear.storeFeaturesStatus(v ? dt8::FeatureAutoActivate : 0); });
        {
            // Only channels 0..3 can be set here; amber and free colour have no key.
            const char *const channels[] = {"R", "G", "B", "W"};
            for (int c = 0; c < 4; ++c)
                level(channels[c], 0, 254, [&](uint8_t v) { gear.setChannel(c, v); }, [&] { return gear.channel(c); });
        }
        flag("LAMPFAILURE", [&](bool v) { gear.setLampFailure(v); });
        flag("GEARFAILURE", [&](bool v) { gear.setGearFailure(v); });
        flag("POWERCYCLE", [&](bool v) { gear.setPowerCycleSeen(v); });
        // SILENT is stored as the opposite of responding.
        flag("SILENT", [&](bool v) { gear.setResponds(!v); });
        // LEVEL comes last, after every limit it may be clamped to is in place.
        level("LEVEL", 0, 254, [&](uint8_t v) { gear.setActualLevel(v); }, [&] { return gear.actualLevel(); });
        // A later section of the same gear may narrow the limits around a level that an earlier
        // one set; the level follows them, as a gear's does when SET MAX LEVEL or SET MIN LEVEL
        // arrives.
        const uint8_t actual = gear.actualLevel();
        if (actual != 0 && (actual < gear.minLevel() || actual > gear.maxLevel()))
            gear.setActualLevel(actual);

        // Leftover keys are reported in key order, because QMap sorts by key, not by file
        // position.
        for (const IniDocument::Entry &e : std::as_const(last))
            warn(e.line, QCoreApplication::translate("Installation", "unknown key %1").arg(e.key));
    }

    // An input device section: TYPE (E8 sensor, E0/E4/E5/E6 key panel) first, then the sensor's
    // measurement (LUXLOW, LUXHIGH, LUXPERIODMS, PRESENTMS, ABSENTMS) or the panel's KIND and
    // its keys as they were saved: KEY1..KEY16 = target, short action, long action, on level
    // (the numbers the configuration page saves, for example 64,3,3,100: group 0, ON/OFF,
    // UP/DOWN, 100 %).
    std::optional<SimInputDevice> inputDevice(const IniDocument::Section &s, int shortAddress)
    {
        std::optional<SimInputDevice> device;
        for (const IniDocument::Entry &e : s.entries) {
            // The first pass finds TYPE so that the later keys know whether the device is a sensor
            // or a panel; of several valid TYPE lines the last one wins.
            if (e.key != QLatin1String("TYPE"))
                continue;
            const auto v = hex(e.value, 0xFF);
            if (v && SimInputDevice::isInputDeviceType(uint8_t(*v)))
                device.emplace(uint8_t(*v), uint8_t(shortAddress));
            else
                invalid(e);
        }
        if (!device) {
            // Without a valid TYPE the whole section is dropped, with a warning at the section's
            // line.
            warn(s.line, QCoreApplication::translate("Installation", "%1=%2 is not valid; ignored")
                             .arg(QStringLiteral("TYPE"), QString()));
            return std::nullopt;
        }
        int luxLow = -1, luxHigh = -1, period = -1, present = -1, absent = -1;
        const std::pair<const char *, int *> numbers[] = {{"LUXLOW", &luxLow}, {"LUXHIGH", &luxHigh},
                                                         {"LUXPERIODMS", &period}, {"PRESENTMS", &present},
                                                         {"ABSENTMS", &absent}};
        for (const IniDocument::Entry &e : s.entries) {
            if (e.key == QLatin1String("TYPE"))
                continue;
            bool known = false;
            for (const auto &[key, target] : numbers) {
                if (e.key != QLatin1String(key))
                    continue;
                known = true;
                const bool lux = target == &luxLow || target == &luxHigh;
                // Lux values take 0..65535 and times take 1 to 86,400,000 ms (one day); a valid
                // number on a key panel is still reported as invalid.
                if (const auto v = decimal(e.value, lux ? 0 : 1, lux ? 0xFFFF : 24 * 3600 * 1000); v && device->isSensor())
                    *target = *v;
                else
                    invalid(e);
            }
            // Any key starting with KEY is treated as a panel key, so a malformed one such as KEY0
            // is reported as invalid, not unknown.
            if (e.key.startsWith(QLatin1String("KEY"))) {
                known = true;
                if (!key(*device, e))
                    invalid(e);
            }
            if (e.key == QLatin1String("KIND")) {
                known = true;
                if (const auto v = decimal(e.value, 0, 5); v && !device->isSensor())
                    device->setKeyKind(SimInputDevice::KeyKind(*v));
                else
                    invalid(e);
            }
            if (!known)
                warn(e.line, QCoreApplication::translate("Installation", "unknown key %1").arg(e.key));
        }
        // Defaults fill in the parts not given: LUXHIGH=800 alone gives 200..800 lux with a 60000
        // ms period.
        if (luxLow >= 0 || luxHigh >= 0 || period > 0)
            device->setLuxRange(uint16_t(luxLow >= 0 ? luxLow : 200), uint16_t(luxHigh >= 0 ? luxHigh : 600),
                                period > 0 ? period : 60000);
        // The same applies to presence: PRESENTMS=5000 alone gives 5000 ms present and 40000 ms
        // absent.
        if (present > 0 || absent > 0)
            device->setPresence(present > 0 ? present : 20000, absent > 0 ? absent : 40000);
        return device;
    }

private:
    static bool key(SimInputDevice &panel, const IniDocument::Entry &e)
    {
        // KEY3 is index 3 and is stored at key(2); the allowed range follows the panel's key
        // count, and sensors are refused below whatever index they give.
        const auto index = decimal(e.key.mid(3), 1, panel.keyCount());
        const QStringList parts = e.value.split(QLatin1Char(','));
        if (panel.isSensor() || !index || parts.size() != 4)
            return false;
        const auto target = decimal(parts[0].trimmed(), 0, 255);
        const auto shortAction = decimal(parts[1].trimmed(), 0, 10);
        const auto longAction = decimal(parts[2].trimmed(), 0, 3);
        const auto onLevel = decimal(parts[3].trimmed(), 0, 116);
        // All four numbers must parse; KEY2=5,1,0,50 sets key(1) to target 5, short action 1, long
        // action 0, on level 50.
        if (!target || !shortAction || !longAction || !onLevel)
            return false;
        SimInputDevice::KeySettings &k = panel.key(*index - 1);
        k.target = uint8_t(*target);
        k.shortAction = uint8_t(*shortAction);
        k.longAction = uint8_t(*longAction);
        k.onPercent = uint8_t(*onLevel);
        return true;
    }

    QString m_origin;
    QStringList &m_warnings;
};
}  // namespace

Installation Installation::demo()
{
    // The demo installation is a file in the Qt resources, read like any other.
    return fromFile(QStringLiteral(":/lumaro/sim/installation.ini"));
}

Installation Installation::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Installation failed;
        failed.m_error = QCoreApplication::translate("Installation", "Cannot read the installation file %1: %2")
                             .arg(path, file.errorString());
        return failed;
    }
    // Sixteen gateways of 64 gear with every key set take well under a megabyte; anything
    // larger is not an installation file (or a device that never ends, such as /dev/zero).
    const QByteArray text = file.read(kMaxFileBytes + 1);
    if (text.size() > kMaxFileBytes) {
        Installation failed;
        failed.m_error = QCoreApplication::translate("Installation",
                                                     "The installation file %1 is larger than %2 MiB")
                             .arg(path)
                             .arg(kMaxFileBytes / (1024 * 1024));
        return failed;
    }
    return fromText(text, path);
}

Installation Installation::fromText(QByteArrayView text, const QString &origin)
{
    Installation inst;
    Reader reader(origin, inst.m_warnings);
    const IniDocument doc = IniDocument::parse(text);
    // Lines that the parser could not place are only warned about.
    for (const IniDocument::Line &stray : doc.strayLines())
        reader.warn(stray.number,
                    QCoreApplication::translate("Installation", "not a section or KEY=VALUE line: %1").arg(stray.text));

    // [M1A5]: gear at short address 5; [M1I40]: an input device at short address 40.
    static const QRegularExpression name(QStringLiteral("^M(\\d{1,2})(?:([AI])(\\d{1,2}))?$"));
    // The gear by the gateway and short address of their section, put on the buses at the end:
    // a gear without a short address is still the gear of its section.
    std::map<std::pair<int, int>, SimGear> gear;
    std::vector<std::pair<int, SimInputDevice>> inputs;
    for (const IniDocument::Section &s : doc.sections()) {
        const QRegularExpressionMatch m = name.match(s.name);
        // M3 gives g 3 and a -1 (gateway keys); M3A12 gives gear at address 12; M3I40 gives an
        // input device at 40; any other name gives g 0 and is ignored.
        const int g = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int a = m.hasMatch() && m.hasCaptured(3) ? m.captured(3).toInt() : -1;
        const bool input = m.hasMatch() && m.captured(2) == QLatin1String("I");
        // Two digits allow 99, so both numbers are checked against the protocol limits.
        if (g < 1 || g > protocol::kMaxGatewayAddress || a > protocol::target::LastShortAddress) {
            reader.warn(s.line,
                        QCoreApplication::translate("Installation", "unknown section [%1]; ignored").arg(s.name));
            continue;
        }
        // Any valid section creates its gateway, even one that only names gear or an input device.
        SimGateway &gw = inst.gatewayAt(g);
        if (a < 0) {
            reader.gatewayKeys(s, gw);
        } else if (input) {
            if (const auto d = reader.inputDevice(s, a))
                inputs.emplace_back(g, *d);
        } else {
            // A later section for the same gateway and address adds to the same gear; only the
            // first one sets the short address, which UNADDRESSED may clear afterwards.
            auto [it, added] = gear.try_emplace({g, a});
            if (added)
                it->second.setShortAddress(uint8_t(a));
            reader.gearKeys(s, it->second, a);
        }
    }
    // std::map order puts gear on the buses by gateway, then by ascending short address.
    for (const auto &[key, g] : gear) {
        SimGateway &gw = inst.gatewayAt(key.first);
        // A gear whose short address was cleared still comes from its section, but joins its bus
        // without an address.
        if (g.hasShortAddress())
            gw.addGear(key.second, g);
        else
            gw.addUnaddressedGear(g);
    }
    // Input devices go on after all the gear, in file order.
    for (const auto &[g, d] : inputs)
        inst.gatewayAt(g).bus().addInputDevice(d);
    return inst;
}

const SimGateway *Installation::gateway(int address) const
{
    // A linear search that returns nullptr when no gateway has that address.
    for (const SimGateway &g : m_gateways)
        if (g.address() == address)
            return &g;
    return nullptr;
}

SimGateway &Installation::gatewayAt(int address)
{
    // The binary search keeps m_gateways sorted by address: with gateways 3 and 8, gateway 5 is
    // inserted at 8's position, and an existing gateway is returned as it is.
    const auto it = std::lower_bound(m_gateways.begin(), m_gateways.end(), address,
                                     [](const SimGateway &g, int a) { return g.address() < a; });
    if (it != m_gateways.end() && it->address() == address)
        return *it;
    return *m_gateways.insert(it, SimGateway(address));
}

}  // namespace lumaro::sim
