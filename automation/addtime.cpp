/*
 * Holds the state of the add/edit timing dialog and turns it into a TimingEntry. The dialog fills
 * its device tree from buildTree and loads an edited entry with loadEdited. It then changes
 * gateway, target, command, time and value through the setters and take functions. accept checks
 * the time and value and builds the entry, or warns through the prompter and returns nothing.
 * tcStart gives the colour-temperature picker its starting point, taken from the edited value or
 * from the device's limits.
 */
#include "addtime.h"

#include "dt8tc.h"
#include "projectdata.h"
#include "projectstore.h"
#include "prompter.h"
#include "timecontroltablefile.h"
#include "timingcodes.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CAddTime", text);
}
constexpr int kMaxArcLevel = 254;
}  // namespace

AddTime::AddTime(const ProjectStore &store, Prompter &prompter, const QString &tableId, Mode mode,
                 const TimingEntry &edited, TableForm form)
    : m_store(store), m_prompter(prompter), m_mode(mode), m_sequence(TimingCodes::isSequence(tableId)),
      m_form(form), m_edited(edited)
{
}

QString AddTime::secondsRangeText() const
{
    return m_form == TableForm::TimeControl ? QStringLiteral("0-%1").arg(TimeControlTableFile::kMaxSeconds)
                                            : QStringLiteral("0.0-6553.0");
}

QString AddTime::secondsAccuracyText() const
{
    return m_form == TableForm::TimeControl ? translated(QT_TRANSLATE_NOOP("CAddTime", "(Whole seconds)"))
                                            : translated(QT_TRANSLATE_NOOP("CAddTime", "(Accurate to 0.1 second)"));
}

QString AddTime::title() const
{
    return m_mode == Mode::Edit ? translated(QT_TRANSLATE_NOOP("CAddTime", "Edit timing information"))
                                : translated(QT_TRANSLATE_NOOP("CAddTime", "Add timing information"));
}

QString AddTime::acceptText() const
{
    return m_mode == Mode::Edit ? translated(QT_TRANSLATE_NOOP("CAddTime", "Edit"))
                                : translated(QT_TRANSLATE_NOOP("CAddTime", "Add"));
}

AddTime::Node AddTime::buildTree() const
{
    const QString name = QStringLiteral("NAME");
    // The root carries gateway 0 and the whole-bus code; selecting it gives tcStart an empty
    // section.
    Node root{translated(QT_TRANSLATE_NOOP("CAddTime", "Devices")), 0, TimingCodes::kWholeBus, {}};
    for (int g = ProjectData::kFirstGateway; g <= ProjectData::kLastGateway; ++g) {
        const QString section = ProjectData::gatewaySection(g);
        // Gateways with no section in db.ctt are not part of the project and are left out of the
        // tree.
        if (!m_store.readSection(ProjectFile::Db, section))
            continue;
        Node gateway{m_store.read(ProjectFile::Db, section, name) + u'#' + TimingCodes::gatewayText(g), g,
                     TimingCodes::kWholeBus, {}};
        // Every present gateway lists all its groups, named from db.ctt or "Group<k>" when
        // unnamed, with target codes counting up from kFirstGroupCode.
        for (int k = 0; k < GatewayRecord::kGroups; ++k) {
            const QString groupName = m_store.read(ProjectFile::Db, ProjectData::groupSection(g, k), name,
                                                   QStringLiteral("Group%1").arg(k));
            const int code = TimingCodes::kFirstGroupCode + k;
            gateway.children.append({groupName + u'#' + TimingCodes::targetText(code), g, code, {}});
        }
        // The ControlGear node addresses the gateway's whole bus. A gear item appears only when
        // its section exists, and its address is used as the target.
        gateway.children.append({QStringLiteral("ControlGear#CG"), g, TimingCodes::kWholeBus, {}});
        for (int a = 0; a < GatewayRecord::kGear; ++a) {
            const QString gear = ProjectData::gearSection(g, a);
            if (m_store.readSection(ProjectFile::Db, gear))
                gateway.children.append({m_store.read(ProjectFile::Db, gear, name) + u'#' + TimingCodes::targetText(a), g, a, {}});
        }
        root.children.append(gateway);
    }
    return root;
}

void AddTime::loadEdited()
{
    if (m_mode != Mode::Edit)
        return;
    const TimingEntry &e = m_edited;
    if (m_sequence) {
        // A sequence time is kept in tenths of a second, so td 125 shows as "12.5". The off marker
        // leaves the seconds field empty.
        m_sequenceOff = e.td == TimingCodes::kSequenceOffTime;
        m_seconds = m_sequenceOff ? QString() : QString::number(e.td / 10.0, 'f', 1);
    } else {
        // A clock time packs hour and minute as hour*256 + minute, so td 1822 gives 1822/256 = 7
        // and 1822%256 = 30, which is 7:30.
        setClock(e.td / 256, e.td % 256);
    }
    // Codes out of range are clamped into their valid ranges rather than rejected.
    m_gateway = std::clamp(e.gd, 0, TimingCodes::kGatewayCount - 1);
    m_target = std::clamp(e.sd, 0, TimingCodes::kTargetCount - 1);
    m_command = std::clamp(e.cd, 0, TimingCodes::kCommandCount - 1);
    // A sequence's weekday boxes are hidden and stay ticked.
    for (int d = 0; d < kWeekdays && !m_sequence; ++d)
        m_week[size_t(d)] = e.wd & (1 << d);
    m_valueText = e.valueText;
    m_value = e.value;
}

void AddTime::selectNode(const Node &node)
{
    m_gateway = node.gateway;
    m_target = node.target;
}

void AddTime::setCommand(int code)
{
    m_command = std::clamp(code, 0, TimingCodes::kCommandCount - 1);
    // A new command drops the previous value, so accept asks for a value again when the new
    // command needs one.
    m_valueText.clear();
    m_value = {};
}

void AddTime::setClock(int hour, int minute)
{
    m_hour = std::clamp(hour, 0, 23);
    m_minute = std::clamp(minute, 0, 59);
}

bool AddTime::hasValue() const
{
    return TimingCodes::hasValue(m_command);
}

QString AddTime::valueButtonText() const
{
    return m_command == TimingCodes::kFadeTime ? translated(QT_TRANSLATE_NOOP("CAddTime", "Get fadetime"))
                                               : translated(QT_TRANSLATE_NOOP("CAddTime", "Get colour value"));
}

AddTime::TcStart AddTime::tcStart() const
{
    TcStart start;
    // Gateway 0, the tree's root, leaves the section empty. Targets below kFirstGroupCode are gear
    // addresses, those below kWholeBus are groups, and the whole-bus code stands for the gateway
    // itself.
    if (m_gateway != 0) {
        if (m_target < TimingCodes::kFirstGroupCode)
            start.section = ProjectData::gearSection(m_gateway, m_target);
        else if (m_target < TimingCodes::kWholeBus)
            start.section = ProjectData::groupSection(m_gateway, m_target - TimingCodes::kFirstGroupCode);
        else
            start.section = ProjectData::gatewaySection(m_gateway);
    }
    // An edited entry that has a value starts from it, with mirek stored low byte first: bytes
    // 0x72, 0x01 and 200 give mirek 0x0172 = 370 at level 200.
    if (m_mode == Mode::Edit && !m_valueText.isEmpty()) {
        start.mirek = m_value[1] * 256 + m_value[0];
        start.level = m_value[2];
        return start;
    }
    // A missing or non-numeric limit in the section falls back to the Dt8Tc default.
    auto limit = [&](const char *key, int fallback) {
        bool ok = false;
        const int v = m_store.read(ProjectFile::Db, start.section, QString::fromLatin1(key)).toInt(&ok);
        return ok ? v : fallback;
    };
    const int coolest = limit("COOLEST", Dt8Tc::kDefaultCoolest);
    const int warmest = limit("WARMEST", Dt8Tc::kDefaultWarmest);
    // The picker starts halfway between the limits at level 254. For example, 153 and 370 give 153
    // + 217/2 = 261.
    start.mirek = coolest + (warmest - coolest) / 2;
    start.level = kMaxArcLevel;
    return start;
}

void AddTime::takeTc(int mirek, int level)
{
    // The bytes are laid out as mirek low byte, mirek high byte, level and two zeros, the layout
    // that tcStart reads back.
    m_value = {quint8(mirek & 0xFF), quint8((mirek >> 8) & 0xFF), quint8(level), 0, 0};
    m_valueText = TimingCodes::tcValueText(mirek, level);
}

void AddTime::takeRgbw(int red, int green, int blue, int white, int control)
{
    m_value = {quint8(red), quint8(green), quint8(blue), quint8(white), quint8(control)};
    m_valueText = TimingCodes::rgbwValueText(red, green, blue, white, control);
}

void AddTime::takeFadeTime(int value)
{
    m_value = {quint8(value), 0, 0, 0, 0};
    m_valueText = QString::number(value);
}

std::optional<TimingEntry> AddTime::accept()
{
    // A command that needs a value is refused until one has been taken through a take function.
    if (hasValue() && m_valueText.isEmpty()) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddTime", "Please add the colour / value .")));
        return std::nullopt;
    }
    TimingEntry e;
    if (!m_sequence) {
        e.timeText = TimingCodes::clockText(m_hour, m_minute);
        e.td = TimingCodes::clockTime(m_hour, m_minute);
    } else if (m_sequenceOff) {
        e.timeText = QStringLiteral("---");
        e.td = TimingCodes::kSequenceOffTime;
    } else {
        bool ok = false;
        const double seconds = m_seconds.trimmed().toDouble(&ok);
        // Unparsable text and a time outside the range that sequenceTenths accepts get the same
        // warning.
        const std::optional<int> tenths = ok ? TimingCodes::sequenceTenths(seconds) : std::nullopt;
        if (!tenths) {
            m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddTime", "Time setting error, the time range:0.0-6553.0 Second")));
            return std::nullopt;
        }
        // The time control reads minutes and seconds: whole seconds up to 59:59.
        if (m_form == TableForm::TimeControl && (*tenths % 10 != 0 || *tenths / 10 > TimeControlTableFile::kMaxSeconds)) {
            m_prompter.warn(translated(QT_TRANSLATE_NOOP("CAddTime", "Time setting error, the time control takes whole seconds 0-%1."))
                                .arg(TimeControlTableFile::kMaxSeconds));
            return std::nullopt;
        }
        e.timeText = TimingCodes::sequenceText(seconds);
        e.td = *tenths;
    }
    e.gd = m_gateway;
    e.sd = m_target;
    e.cd = m_command;
    TimingCodes::fillCodeTexts(e);
    QStringList days;
    // Each ticked day d sets bit d of wd and adds d to the text, so days 1 and 3 give bits 0b1010
    // and the text "1,3".
    for (int d = 0; d < kWeekdays; ++d) {
        if (m_week[size_t(d)]) {
            days << QString::number(d);
            e.wd |= 1 << d;
        }
    }
    e.weekText = days.join(u',');
    e.valueText = m_valueText;
    e.value = m_value;
    // The entry's name is derived from the project for its gateway and target; the user does not
    // type it.
    e.name = TimingCodes::derivedName(m_store, e.gd, e.sd);
    return e;
}

}  // namespace lumaro
