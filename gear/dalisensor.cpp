/*
 * Keeps the sensor page's settings as optional numbers and list indexes, and turns save, read,
 * calibration and measurement into DaliExchange sequences of DTR loads, device commands and
 * queries. Saving loads each value into DTR0, or into DTR1/DTR2 for two bytes, and then stores it
 * with its command. Reading first clears the fields, and each query's callback fills its field
 * back in as its reply arrives, emitting changed(). The exchange's finished() clears the running
 * action, and after a read it also refits the presence action to the mode that was read. Starting
 * any action ends the sequence the exchange is still running.
 */
#include "dalisensor.h"

#include "currenttarget.h"
#include "devicecontext.h"
#include "printftext.h"
#include "prompter.h"
#include "requesterid.h"

#include <QCoreApplication>
#include <memory>

namespace lumaro {

namespace {
// The one translation context used both by translated() and by every QT_TRANSLATE_NOOP marker
// here.
constexpr const char *kContext = "CDaliSensor";

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// The sensor's device commands (after ENABLE DEVICE TYPE 0xE8): settings are stored from the
// data transfer registers, queries answer one byte or leave two in DTR2/DTR1.
namespace op {
// Each Store opcode takes its value from the DTR loads queued just before it. The Query opcodes
// answer in the forms read() and readCalibration() decode.
constexpr uint8_t StoreControlAddr = 224;
constexpr uint8_t StorePirtv = 225;
constexpr uint8_t StoreTrigger = 226;
constexpr uint8_t StoreLuxMin = 227;
constexpr uint8_t StoreLuxMax = 228;
constexpr uint8_t StoreLuxDeviation = 229;
constexpr uint8_t StoreReportEn = 231;
constexpr uint8_t StoreTimingReport = 232;
constexpr uint8_t StoreMode = 233;
constexpr uint8_t StoreDt1 = 234;
constexpr uint8_t StoreDtv1 = 235;
constexpr uint8_t StoreDt2 = 237;
constexpr uint8_t StoreDtv2 = 238;
constexpr uint8_t QueryTimingReport = 239;
constexpr uint8_t QueryModeReport = 240;
constexpr uint8_t QueryControlAddr = 241;
constexpr uint8_t QueryPirtv = 242;
constexpr uint8_t QueryTrigger = 243;
constexpr uint8_t QueryLuxMin = 244;
constexpr uint8_t QueryLuxMax = 245;
constexpr uint8_t QueryLuxDeviation = 246;
constexpr uint8_t QueryDt1 = 247;
constexpr uint8_t QueryDtv1 = 248;
constexpr uint8_t QueryDt2 = 249;
constexpr uint8_t QueryDtv2 = 250;
constexpr uint8_t QueryMultiple = 251;
constexpr uint8_t QueryOffset = 252;
constexpr uint8_t StoreMultiple = 253;
constexpr uint8_t StoreOffset = 254;
// Measurement queries, no enabling needed: presence, then the lux value's high and low byte.
constexpr uint8_t QueryPresence = 200;
constexpr uint8_t QueryLuxHigh = 201;
constexpr uint8_t QueryLuxLow = 202;
}  // namespace op

// Control address bytes beyond the address and group entries.
constexpr uint8_t kBroadcastByte = 255;
// save() turns the Broadcast and Mask list entries into these bytes, and read() turns them back.
constexpr uint8_t kMaskByte = 254;
// The presence action "Auto".
constexpr uint8_t kAutoByte = 255;

// kDefaultNumbers[i] is the starting value of Number(i) and kDefaultLists[i] that of List(i). The
// constructor copies both, so a new page has no empty field.
constexpr int kDefaultNumbers[] = {100, 300, 400, 0, 25, 10, 20, 0};
constexpr int kDefaultLists[] = {0, 1, DaliSensor::kBroadcastEntry, DaliSensor::kOn100Entry, 20, 0};

// One warning for any field that is empty or out of range.
const char *const kMissing = QT_TRANSLATE_NOOP("CDaliSensor", "Please selese the Variables.");

// OFF, ON 1%..ON 100%, Goto Scene 0..15, and "Auto" for the presence action.
QStringList actionEntries(bool withAuto)
{
    // OFF sits at index 0 and "ON p%" at index p, so an entry's index is the byte that save()
    // stores.
    QStringList out{translated(QT_TRANSLATE_NOOP("CDaliSensor", "OFF"))};
    const QString on = fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliSensor", "ON %d%%")));
    for (int p = 1; p <= DaliSensor::kOnPercentEntries; ++p)
        out << on.arg(p);
    const QString scene = fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Goto Scene %d")));
    for (int s = 0; s < DaliSensor::kScenes; ++s)
        out << scene.arg(s);
    if (withAuto)
        out << translated(QT_TRANSLATE_NOOP("CDaliSensor", "Auto"));
    return out;
}

// An empty value counts as out of range.
bool isNumberInRange(std::optional<int> v, int maximum)
{
    return v && *v >= 0 && *v <= maximum;
}
}  // namespace

DaliSensor::ModeRule DaliSensor::modeRule(int mode)
{
    // Modes 1..7 as list index 0..6: which thresholds and actions the device's mode uses.
    static constexpr ModeRule kRules[kModes] = {
        {false, false, true, true, true, false},   {true, true, true, false, true, false},
        {true, true, false, false, false, false},  {true, true, true, false, false, false},
        {true, false, false, false, false, true},  {true, false, true, false, false, true},
        {true, false, true, false, true, true},
    };
    // An index outside the modes, such as -1 when no mode is chosen, gets a rule with the first
    // five flags on and the last one off.
    if (mode < 0 || mode >= kModes)
        return {true, true, true, true, true, false};
    return kRules[mode];
}

DaliSensor::DaliSensor(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : QObject(parent), m_ctx(context), m_exchange(new DaliExchange(context, target, requester::DaliSensorPage, this))
{
    for (size_t i = 0; i < m_numbers.size(); ++i)
        m_numbers[i] = kDefaultNumbers[i];
    for (size_t i = 0; i < m_lists.size(); ++i)
        m_lists[i] = kDefaultLists[i];
    // Fits the default presence action to the default mode before the page is first shown.
    applyModeRule();
    connect(m_exchange, &DaliExchange::finished, this, [this] {
        // Only a read can bring in a mode and an action that do not fit each other; in every case
        // the action ends and the views redraw.
        if (m_running == Action::Read)
            applyModeRule();
        m_running = Action::None;
        emit changed();
    });
}

DaliSensor::~DaliSensor()
{
    // stop() emits no finished(), so the handler above does not run while this object is being
    // destroyed.
    m_exchange->stop();
}

QStringList DaliSensor::entries(List list)
{
    QStringList out;
    switch (list) {
    case List::Mode: {
        // "Mode m" is at index m - 1, and that index is the byte save() loads into DTR0.
        const QString mode = fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Mode %d")));
        for (int m = 1; m <= kModes; ++m)
            out << mode.arg(m);
        break;
    }
    case List::ReportEn:
        out << translated(QT_TRANSLATE_NOOP("CDaliSensor", "Disable")) << translated(QT_TRANSLATE_NOOP("CDaliSensor", "Enable"));
        break;
    case List::ControlAddr: {
        // Addresses come first, then groups, so save() sends Address a as byte a and Group g as
        // byte kAddresses + g.
        const QString address = fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Address %d")));
        for (int a = 0; a < kAddresses; ++a)
            out << address.arg(a);
        const QString group = fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Group %d")));
        for (int g = 0; g < kGroups; ++g)
            out << group.arg(g);
        out << translated(QT_TRANSLATE_NOOP("CDaliSensor", "Broadcast")) << translated(QT_TRANSLATE_NOOP("CDaliSensor", "Mask"));
        break;
    }
    case List::Pirtv: out = actionEntries(true); break;
    case List::Dtv1:
    case List::Dtv2: out = actionEntries(false); break;
    // Count names no list, so it has no entries.
    case List::Count: break;
    }
    return out;
}

int DaliSensor::maximum(Number number)
{
    // TimingReport and LuxDeviation go to the device as one byte.
    return number == Number::TimingReport || number == Number::LuxDeviation ? 0xFF : 0xFFFF;
}

void DaliSensor::setNumber(Number n, std::optional<int> value)
{
    // A value out of range is stored as empty; for example 300 for TimingReport or 70000 for a
    // two-byte number.
    if (value && (*value < 0 || *value > maximum(n)))
        value.reset();
    m_numbers[size_t(n)] = value;
}

void DaliSensor::select(List l, int index)
{
    // An invalid index becomes -1 (nothing chosen), which save() then reports as missing.
    if (index < -1 || index >= int(entries(l).size()))
        index = -1;
    m_lists[size_t(l)] = index;
    if (l == List::Mode) {
        // A new mode brings its presence action: ON 100% in Mode 1, "Auto" in the others.
        if (index >= 0)
            m_lists[size_t(List::Pirtv)] = index == 0 ? kOn100Entry : kAutoEntry;
    } else if (l == List::Pirtv) {
        // Choosing an action that does not fit the mode is undone at once: ON 50% while Mode 2 is
        // set turns back into Auto.
        applyModeRule();
    }
    emit changed();
}

// Mode 1 takes any presence action but "Auto"; the other modes only "Auto". A chosen or read
// action that fits the mode is kept.
void DaliSensor::applyModeRule()
{
    // With no mode chosen (-1) neither branch applies, and the action stays as it is.
    const int mode = m_lists[size_t(List::Mode)];
    int &pirtv = m_lists[size_t(List::Pirtv)];
    if (mode == 0 && (pirtv < 0 || pirtv == kAutoEntry))
        pirtv = kOn100Entry;
    else if (mode > 0)
        pirtv = kAutoEntry;
}

void DaliSensor::setMultiple(std::optional<int> hundredths)
{
    // Same rule as setNumber(): a value outside 0..kMaxMultiple is stored as empty.
    if (hundredths && (*hundredths < 0 || *hundredths > kMaxMultiple))
        hundredths.reset();
    m_multiple = hundredths;
}

QString DaliSensor::multipleText(int hundredths)
{
    // The value is in hundredths: 115 gives "1.15" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Parsed as decimal text, not through a double: 1.15 x 100 as a double truncates to 114.
std::optional<int> DaliSensor::parseMultiple(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    // Rejects "", "." and more than two decimals such as "1.234"; ".5" and "5." are allowed.
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 2)
        return std::nullopt;
    for (const QString &part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
    // A single decimal means tenths: "1.5" becomes "1" and "50", that is 150.
    fraction = fraction.leftJustified(2, u'0');
    bool ok = true;
    const int w = whole.isEmpty() ? 0 : whole.toInt(&ok);
    // More than three whole digits are refused even when they convert, so "0001" fails.
    if (!ok || whole.size() > 3)
        return std::nullopt;
    const int n = w * 100 + fraction.toInt();
    if (n > kMaxMultiple)
        return std::nullopt;
    return n;
}

void DaliSensor::setCalibrationEnabled(bool enabled)
{
    // While calibration is off, readCalibration() and saveCalibration() do nothing.
    m_calibration = enabled;
    emit changed();
}

void DaliSensor::warn(const char *text)
{
    m_ctx.prompter.warn(translated(text));
}

void DaliSensor::start(Action action, const DaliExchange::Sequence &sequence)
{
    // Set before the exchange starts: for a target that is not a single device, start() emits
    // finished() at once, and the handler then resets this field to None.
    m_running = action;
    m_exchange->start(sequence);
    emit changed();
}

void DaliSensor::stop()
{
    m_exchange->stop();
    // The exchange's stop() emits no finished(), so the action is cleared here, without changed().
    m_running = Action::None;
}

bool DaliSensor::missingValue() const
{
    for (int index : m_lists)
        if (index < 0)
            return true;
    for (size_t i = 0; i < m_numbers.size(); ++i)
        if (Number(i) != Number::Offset && !isNumberInRange(m_numbers[i], maximum(Number(i))))
            return true;
    return false;
}

void DaliSensor::save()
{
    if (missingValue()) {
        warn(kMissing);
        return;
    }
    // Dereferencing is valid because missingValue() has just found every number other than Offset
    // present.
    const auto n = [this](Number k) { return uint16_t(*m_numbers[size_t(k)]); };
    const auto l = [this](List k) { return m_lists[size_t(k)]; };
    // LuxMin 100, LuxMax 300 and Trigger 300 pass, but Trigger 250 is refused.
    if (!(n(Number::LuxMin) < n(Number::LuxMax) && n(Number::Trigger) >= n(Number::LuxMax))) {
        warn(QT_TRANSLATE_NOOP("CDaliSensor", "Parameters need to comply with the LuxMax > LuxMin, Trigger >= LuxMax ."));
        return;
    }
    const int control = l(List::ControlAddr);
    const uint8_t controlByte =
        control == kBroadcastEntry ? kBroadcastByte : control == kMaskEntry ? kMaskByte : uint8_t(control);
    // Auto is sent as kAutoByte; every other action is sent as its index.
    const uint8_t pirtvByte = l(List::Pirtv) == kAutoEntry ? kAutoByte : uint8_t(l(List::Pirtv));
    using D = DaliExchange::Dtr;
    DaliExchange::Sequence s;
    // Two-byte values go low byte first: LuxMax 300 (0x12C) loads DTR1 with 44 and DTR2 with 1
    // before StoreLuxMax.
    s.load(D::Dtr0, uint8_t(l(List::Mode))).command(op::StoreMode);
    s.loadWord(n(Number::LuxMin)).command(op::StoreLuxMin);
    s.loadWord(n(Number::LuxMax)).command(op::StoreLuxMax);
    s.loadWord(n(Number::Trigger)).command(op::StoreTrigger);
    s.load(D::Dtr0, uint8_t(l(List::ReportEn))).command(op::StoreReportEn);
    s.load(D::Dtr0, uint8_t(n(Number::TimingReport))).command(op::StoreTimingReport);
    s.load(D::Dtr0, uint8_t(n(Number::LuxDeviation))).command(op::StoreLuxDeviation);
    s.load(D::Dtr0, controlByte).command(op::StoreControlAddr);
    s.load(D::Dtr0, pirtvByte).command(op::StorePirtv);
    s.loadWord(n(Number::Dt1)).command(op::StoreDt1);
    s.load(D::Dtr0, uint8_t(l(List::Dtv1))).command(op::StoreDtv1);
    s.loadWord(n(Number::Dt2)).command(op::StoreDt2);
    s.load(D::Dtr0, uint8_t(l(List::Dtv2))).command(op::StoreDtv2);
    start(Action::Save, s);
}

void DaliSensor::setFromReply(Number n, std::optional<int> value)
{
    // An invalid reply leaves the field empty as read() cleared it, so save() then reports the
    // field as missing.
    if (!value)
        return;
    m_numbers[size_t(n)] = *value;
    emit changed();
}

void DaliSensor::read()
{
    // Everything except Offset is cleared, so a field the device does not answer stays empty and
    // blocks save().
    for (auto &v : m_numbers)
        if (&v != &m_numbers[size_t(Number::Offset)])
            v.reset();
    m_lists.fill(-1);
    const auto setList = [this](List l, int index) {
        m_lists[size_t(l)] = index;
        emit changed();
    };
    const auto word = [this](Number n) { return [this, n](std::optional<uint16_t> v) { setFromReply(n, v); }; };
    const auto byte = [this](Number n) { return [this, n](std::optional<uint8_t> v) { setFromReply(n, v); }; };
    // A reply is taken only when it is a valid entry index, that is below count.
    const auto index = [setList](List l, int count) {
        return [setList, l, count](std::optional<uint8_t> v) {
            if (v && *v < count)
                setList(l, *v);
        };
    };
    const int actions = int(entries(List::Dtv1).size());
    DaliExchange::Sequence s;
    // A report byte of 5 gives index 2 ("Mode 3") with reporting enabled. ReportEn is set even
    // when the mode bits are out of range.
    s.query(op::QueryModeReport, [setList](std::optional<uint8_t> v) {
        if (!v)
            return;
        // Bits 7..1 the mode, bit 0 whether the device reports.
        if (*v >> 1 < kModes)
            setList(List::Mode, *v >> 1);
        setList(List::ReportEn, *v & 1);
    });
    s.queryWord(op::QueryLuxMin, word(Number::LuxMin));
    s.queryWord(op::QueryLuxMax, word(Number::LuxMax));
    s.queryWord(op::QueryTrigger, word(Number::Trigger));
    s.query(op::QueryTimingReport, byte(Number::TimingReport));
    s.query(op::QueryLuxDeviation, byte(Number::LuxDeviation));
    s.query(op::QueryControlAddr, [setList](std::optional<uint8_t> v) {
        if (v)
            setList(List::ControlAddr, *v < kBroadcastEntry ? *v : *v == kBroadcastByte ? kBroadcastEntry : kMaskEntry);
    });
    s.query(op::QueryPirtv, [setList](std::optional<uint8_t> v) {
        // 255 becomes Auto and bytes below kAutoEntry become indexes; any other byte is ignored,
        // and the list stays unchosen.
        if (v && (*v == kAutoByte || *v < kAutoEntry))
            setList(List::Pirtv, *v == kAutoByte ? kAutoEntry : *v);
    });
    s.queryWord(op::QueryDt1, word(Number::Dt1));
    s.query(op::QueryDtv1, index(List::Dtv1, actions));
    s.queryWord(op::QueryDt2, word(Number::Dt2));
    s.query(op::QueryDtv2, index(List::Dtv2, actions));
    // When this sequence finishes, the finished() handler refits the presence action to the mode
    // that was read.
    start(Action::Read, s);
}

void DaliSensor::readCalibration()
{
    if (!m_calibration)
        return;
    DaliExchange::Sequence s;
    s.queryWord(op::QueryMultiple, [this](std::optional<uint16_t> v) {
        if (!v)
            return;
        // Hundreds in the high byte, hundredths in the low byte.
        m_multiple = (*v >> 8) * 100 + (*v & 0xFF) % 100;
        emit changed();
    });
    s.queryWord(op::QueryOffset, [this](std::optional<uint16_t> v) { setFromReply(Number::Offset, v); });
    start(Action::CalibrationRead, s);
}

void DaliSensor::saveCalibration()
{
    if (!m_calibration)
        return;
    // Both calibration values must be present; Offset is checked against its two-byte range.
    if (!m_multiple || !isNumberInRange(m_numbers[size_t(Number::Offset)], maximum(Number::Offset))) {
        warn(kMissing);
        return;
    }
    if (*m_multiple == 0) {
        warn(QT_TRANSLATE_NOOP("CDaliSensor", "Multiple value can not be 0"));
        return;
    }
    using D = DaliExchange::Dtr;
    DaliExchange::Sequence s;
    // The reverse of readCalibration(): 115 loads DTR1 with 15 and DTR2 with 1.
    s.load(D::Dtr1, uint8_t(*m_multiple % 100)).load(D::Dtr2, uint8_t(*m_multiple / 100)).command(op::StoreMultiple);
    s.loadWord(uint16_t(*m_numbers[size_t(Number::Offset)])).command(op::StoreOffset);
    start(Action::CalibrationSave, s);
}

void DaliSensor::readMeasurement()
{
    // Cleared first, so a query that gets no answer leaves its value blank instead of showing an
    // old one.
    m_luxValue.clear();
    m_humanMotion.clear();
    // Each query has its own callback, so the high byte is kept in shared storage until the low
    // byte's callback runs.
    auto high = std::make_shared<std::optional<uint8_t>>();
    DaliExchange::Sequence s;
    s.query(
        op::QueryPresence,
        [this](std::optional<uint8_t> v) {
            if (!v)
                return;
            m_humanMotion = *v != 0 ? translated(QT_TRANSLATE_NOOP("CDaliSensor", "Yes")) : translated(QT_TRANSLATE_NOOP("CDaliSensor", "No"));
            emit changed();
        },
        DaliExchange::StandardQuery);
    s.query(op::QueryLuxHigh, [high](std::optional<uint8_t> v) { *high = v; }, DaliExchange::StandardQuery);
    s.query(
        op::QueryLuxLow,
        [this, high](std::optional<uint8_t> v) {
            if (!v || !*high)
                return;
            // Both bytes are needed: high 1 and low 44 give 300.
            m_luxValue = QString::number(**high * 256 + *v);
            emit changed();
        },
        DaliExchange::StandardQuery);
    start(Action::MeasurementRead, s);
}

}  // namespace lumaro
