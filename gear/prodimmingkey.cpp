/*
 * Models the property page of a DALI key panel for one key. It keeps the chosen target, short and
 * long press actions, on level, report flag and colour-temperature limits, and builds the text of
 * each list. It turns Read, Save and the information query into command sequences that a
 * DaliExchange runs. The choose functions keep the lists consistent with each other and restrict
 * the actions when a scene is the target or the on level. A Read clears the fields and collects
 * the answers in m_read; after a countdown driven by tick(), showReadValues() copies them into the
 * fields.
 */
#include "prodimmingkey.h"

#include "daliexchange.h"
#include "devicecontext.h"
#include "projectstore.h"
#include "prompter.h"
#include "properties.h"
#include "requesterid.h"
#include "tickdriver.h"

#include <algorithm>

#include <QCoreApplication>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProDimmingKey", text);
}

// Replaces "%d" in the translated text with the number, so "Key%d" and 3 give "Key3".
QString withNumber(const char *format, int n)
{
    return translated(format).replace(QLatin1String("%d"), QString::number(n));
}

// Device types whose panels have 12 and 16 keys; any other type counts as 8 keys.
constexpr uint8_t kKeys12 = 0xE4;
constexpr uint8_t kKeys16 = 0xE6;
constexpr int kKeys = 8;
constexpr int kKeysOf12 = 12;
constexpr int kKeysOf16 = 16;

// Target codes a key panel stores: the address, 64 + group, 80 + scene, 255 for broadcast.
constexpr int kFirstGroupCode = 64;
constexpr int kFirstSceneCode = 80;
// Every code from 96 up reads back as broadcast, but only 255 is ever written.
constexpr int kFirstBroadcastCode = 96;
constexpr int kBroadcastCode = 255;

// The device commands of a key panel (after ENABLE DEVICE TYPE of its type); each works on the
// key whose index DTR0 holds.
namespace keycmd {
constexpr uint8_t StoreTarget = 224;       // DTR1
constexpr uint8_t StoreShort = 225;        // DTR1
constexpr uint8_t StoreLong = 226;         // DTR1
constexpr uint8_t ReportOn = 227;
constexpr uint8_t ReportOff = 228;
constexpr uint8_t StoreOnPercent = 229;    // DTR1
constexpr uint8_t StoreTcCoolest = 233;    // DTR2:DTR1
constexpr uint8_t StoreTcWarmest = 234;    // DTR2:DTR1
constexpr uint8_t QueryKind = 237;
constexpr uint8_t QueryKeyTotal = 239;
constexpr uint8_t QueryReport = 240;       // bit 0
constexpr uint8_t QueryTarget = 241;
constexpr uint8_t QueryShort = 242;
constexpr uint8_t QueryLong = 243;
constexpr uint8_t QueryOnPercent = 244;
constexpr uint8_t QueryTcCoolest = 245;    // into DTR2:DTR1
constexpr uint8_t QueryTcWarmest = 246;    // into DTR2:DTR1
}  // namespace keycmd
constexpr uint8_t kReportBit = 0x01;

// The kinds of panel the key information query answers.
const char *const kKindTexts[] = {
    QT_TRANSLATE_NOOP("CProDimmingKey", "TouchKey;"),        QT_TRANSLATE_NOOP("CProDimmingKey", "PushSwitch;"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "RotarySwitch;"),    QT_TRANSLATE_NOOP("CProDimmingKey", "LcdDimmingPanel;"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "LcdColourPanel;"),  QT_TRANSLATE_NOOP("CProDimmingKey", "TcRotarySwitch;"),
};

// Rounds up, so a delay never ends early. For instance, at a 10 ms tick, 25 ms becomes 3 ticks.
int ticksOf(int ms)
{
    return (ms + ProDimmingKey::kTickMs - 1) / ProDimmingKey::kTickMs;
}

// Indexed by the short-press action stored in a key. shortActionCountOf() and the restricted mode
// offer only a leading part of this table.
const char *const kShortTexts[] = {
    QT_TRANSLATE_NOOP("CProDimmingKey", "None"),     QT_TRANSLATE_NOOP("CProDimmingKey", "ON"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "OFF"),      QT_TRANSLATE_NOOP("CProDimmingKey", "ON/OFF"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "UP"),       QT_TRANSLATE_NOOP("CProDimmingKey", "DOWN"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "SWITCH"),   QT_TRANSLATE_NOOP("CProDimmingKey", "DIMMING"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "DT8_TC"),   QT_TRANSLATE_NOOP("CProDimmingKey", "DT8_RGBW"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "MOTOR"),
};
const char *const kLongTexts[] = {
    QT_TRANSLATE_NOOP("CProDimmingKey", "None"), QT_TRANSLATE_NOOP("CProDimmingKey", "UP"),
    QT_TRANSLATE_NOOP("CProDimmingKey", "DOWN"), QT_TRANSLATE_NOOP("CProDimmingKey", "UP/DOWN"),
};
}  // namespace

// The device type comes from the target's MODEL entry in the project, read as "FF" when absent; it
// decides the key count and which short actions are offered. The exchange is a child of this
// object, and its finished and scheduleChanging signals are forwarded.
ProDimmingKey::ProDimmingKey(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : QObject(parent),
      m_ctx(context),
      m_target(target),
      m_deviceType(uint8_t(Properties::modelOf(
          context.store.read(ProjectFile::Db, target.label, QStringLiteral("MODEL"), QStringLiteral("FF"))))),
      m_exchange(new DaliExchange(context, target, requester::DimmingKeyPage, this))
{
    connect(m_exchange, &DaliExchange::finished, this, &ProDimmingKey::sequenceFinished);
    connect(m_exchange, &DaliExchange::scheduleChanging, this, &ProDimmingKey::scheduleChanging);
}

int ProDimmingKey::keyCountOf(uint8_t deviceType)
{
    switch (deviceType) {
    case kKeys12: return kKeysOf12;
    case kKeys16: return kKeysOf16;
    default: return kKeys;
    }
}

int ProDimmingKey::shortActionCountOf(uint8_t deviceType)
{
    // The number of leading kShortTexts entries offered: the 12- and 16-key types get more action
    // kinds than the rest.
    switch (deviceType) {
    case kKeys12: return Dt8Rgbw + 1;
    case kKeys16: return Motor + 1;
    default: return Down + 1;
    }
}

QStringList ProDimmingKey::targetKindTexts()
{
    return {translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Address")), translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Group")),
            translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Sence")), translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Broadcast"))};
}

QStringList ProDimmingKey::targetNumberTexts() const
{
    QStringList out;
    // With no kind chosen the list is empty, so chooseTargetNumber() accepts no index. Broadcast
    // has the single entry MASK.
    switch (m_targetKind) {
    case Address:
        for (int n = 0; n < kAddresses; ++n)
            out << QString::number(n);
        break;
    case Group:
    case Scene:
        for (int n = 0; n < kGroupsOrScenes; ++n)
            out << QString::number(n);
        break;
    case Broadcast:
        out << translated(QT_TRANSLATE_NOOP("CProDimmingKey", "MASK"));
        break;
    default: break;
    }
    return out;
}

QStringList ProDimmingKey::shortActionTexts() const
{
    // In restricted mode this list stops at On, and the long list stops at LongNone.
    const int count = m_restricted ? On + 1 : shortActionCountOf(m_deviceType);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << translated(kShortTexts[i]);
    return out;
}

QStringList ProDimmingKey::longActionTexts() const
{
    const int count = m_restricted ? LongNone + 1 : LongUpDown + 1;
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << translated(kLongTexts[i]);
    return out;
}

QStringList ProDimmingKey::onPercentTexts()
{
    // Each index up to kOnPercentFull equals a level in percent, and each index above it is a
    // scene: index kOnPercentFull + 1 + s is Scene s. This is why isSceneRecall() tests
    // m_onPercent > kOnPercentFull.
    QStringList out{translated(QT_TRANSLATE_NOOP("CProDimmingKey", "OFF"))};
    const QString on = translated(QT_TRANSLATE_NOOP("CProDimmingKey", "ON %d%%"));
    for (int p = 1; p <= kOnPercentFull; ++p)
        out << QString(on).replace(QLatin1String("%d%%"), QString::number(p) + QLatin1Char('%'));
    for (int s = 0; s < kGroupsOrScenes; ++s)
        out << withNumber(QT_TRANSLATE_NOOP("CProDimmingKey", "Scene%d"), s);
    return out;
}

QStringList ProDimmingKey::reportTexts()
{
    return {translated(QT_TRANSLATE_NOOP("CProDimmingKey", "FALSE")), translated(QT_TRANSLATE_NOOP("CProDimmingKey", "TRUE"))};
}

QStringList ProDimmingKey::keyTexts() const
{
    QStringList out;
    for (int k = 1; k <= keyCount(); ++k)
        out << withNumber(QT_TRANSLATE_NOOP("CProDimmingKey", "Key%d"), k);
    return out;
}

bool ProDimmingKey::isSceneRecall() const
{
    return m_targetKind == Scene || m_onPercent > kOnPercentFull;
}

void ProDimmingKey::offerRestricted(bool restricted)
{
    // Switching mode also resets both actions to that mode's default: On with LongNone when
    // restricted, otherwise OnOff with LongUpDown.
    m_restricted = restricted;
    m_short = restricted ? On : OnOff;
    m_long = restricted ? LongNone : LongUpDown;
}

// A scene as target or as on level leaves the key nothing to do but recall it; leaving that
// state gives the key back the usual toggle and dimming.
void ProDimmingKey::afterOnLevelChange(bool wasSceneRecall)
{
    if (isSceneRecall())
        offerRestricted(true);
    else if (wasSceneRecall)
        offerRestricted(false);
}

void ProDimmingKey::chooseTargetKind(int kind)
{
    // A kind out of range is ignored. The number goes back to 0 because the new kind has a
    // different list. The restriction is checked again because a scene target restricts the
    // actions.
    if (kind < 0 || kind >= TargetKinds)
        return;
    const bool was = m_restricted;
    m_targetKind = kind;
    m_targetNumber = 0;
    afterOnLevelChange(was);
    emit changed();
}

void ProDimmingKey::chooseTargetNumber(int index)
{
    // The index is bounded by the current kind's list, so targetCode() always gets a number that
    // the kind offers.
    if (index < 0 || index >= targetNumberTexts().size())
        return;
    m_targetNumber = index;
    emit changed();
}

void ProDimmingKey::chooseShort(int index)
{
    if (index < 0 || index >= shortActionTexts().size())
        return;
    // While restricted, the chosen index is not stored; the actions snap back to On and LongNone.
    if (m_restricted) {
        offerRestricted(true);
    } else {
        m_short = index;
        // The colour and special actions use both presses themselves and switch fully on.
        if (index > Down) {
            m_long = LongNone;
            m_onPercent = kOnPercentFull;
        }
    }
    // Any short-press choice resets both colour-temperature limits to their defaults.
    m_tcCoolest = kDefaultCoolest;
    m_tcWarmest = kDefaultWarmest;
    emit changed();
}

void ProDimmingKey::chooseLong(int index)
{
    if (index < 0 || index >= longActionTexts().size())
        return;
    // After a short action past Down, the long action stays LongNone whatever index is chosen.
    if (m_restricted)
        offerRestricted(true);
    else
        m_long = m_short > Down ? int(LongNone) : index;
    emit changed();
}

void ProDimmingKey::chooseOnPercent(int index)
{
    // Ignored while the on level is disabled. Choosing a scene here restricts the actions in the
    // same way as a scene target.
    if (index < 0 || index >= kOnPercentEntries || !isOnPercentEnabled())
        return;
    const bool was = m_restricted;
    m_onPercent = index;
    afterOnLevelChange(was);
    emit changed();
}

void ProDimmingKey::chooseReport(int index)
{
    if (index < 0 || index > ReportTrue)
        return;
    m_report = index;
    emit changed();
}

void ProDimmingKey::chooseKey(int index)
{
    if (index < 0 || index >= keyCount())
        return;
    m_key = index;
    emit changed();
}

void ProDimmingKey::setTcCoolest(int mirek)
{
    // A value outside 0..kHighestMirek becomes kEmpty, which saveRefusal() treats as not chosen.
    m_tcCoolest = mirek >= 0 && mirek <= kHighestMirek ? mirek : kEmpty;
    emit changed();
}

void ProDimmingKey::setTcWarmest(int mirek)
{
    m_tcWarmest = mirek >= 0 && mirek <= kHighestMirek ? mirek : kEmpty;
    emit changed();
}

QString ProDimmingKey::saveRefusal() const
{
    const bool tcFilled = m_tcCoolest != kEmpty && m_tcWarmest != kEmpty;
    // Checked first, and only for a DT8_TC short action. Coolest 153 with warmest 370 passes;
    // coolest 370 with warmest 153 is refused, and so is a zero on either side.
    if (m_short == Dt8Tc && tcFilled && (m_tcWarmest < m_tcCoolest || m_tcCoolest == 0 || m_tcWarmest == 0))
        return translated(QT_TRANSLATE_NOOP("CProDimmingKey",
                                            "Data error! the Coolest must be less than or equal to Warmest,and not equal to zero."));
    // An empty limit would be saved as 0 and turn the key's colour range into nonsense, so it
    // counts as a missing choice like an empty list.
    const bool chosen = m_targetKind != kNoSelection && m_targetNumber != kNoSelection && m_short != kNoSelection
                        && m_long != kNoSelection && m_onPercent != kNoSelection && m_report != kNoSelection
                        && m_key != kNoSelection && tcFilled;
    if (!chosen)
        return translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Please selese the Variables."));
    return {};
}

int ProDimmingKey::targetCode() const
{
    // Example: group 3 gives 64 + 3 = 67, scene 5 gives 85, and broadcast always gives 255. With
    // no number chosen the result is -1.
    if (m_targetNumber == kNoSelection)
        return -1;
    switch (m_targetKind) {
    case Address: return m_targetNumber;
    case Group: return kFirstGroupCode + m_targetNumber;
    case Scene: return kFirstSceneCode + m_targetNumber;
    case Broadcast: return kBroadcastCode;
    default: return -1;
    }
}

void ProDimmingKey::setTargetCode(uint8_t code)
{
    // The inverse of targetCode(): 67 becomes Group 3 and 85 becomes Scene 5. Every code from 96
    // up, 255 included, becomes Broadcast with number 0.
    if (code < kFirstGroupCode) {
        m_targetKind = Address;
        m_targetNumber = code;
    } else if (code < kFirstSceneCode) {
        m_targetKind = Group;
        m_targetNumber = code - kFirstGroupCode;
    } else if (code < kFirstBroadcastCode) {
        m_targetKind = Scene;
        m_targetNumber = code - kFirstSceneCode;
    } else {
        m_targetKind = Broadcast;
        m_targetNumber = 0;
    }
}

void ProDimmingKey::clearFields()
{
    // m_key is kept because Read queries that key. The restriction flag is left for
    // setShortAndLong() to set.
    m_targetKind = kNoSelection;
    m_targetNumber = kNoSelection;
    m_short = kNoSelection;
    m_long = kNoSelection;
    m_onPercent = kNoSelection;
    m_report = kNoSelection;
    m_tcCoolest = kEmpty;
    m_tcWarmest = kEmpty;
}

// The lists follow what was read: the restricted pair for a scene recall, else the full lists;
// an action the list does not offer leaves it without a selection.
void ProDimmingKey::setShortAndLong(int shortIndex, int longIndex)
{
    // The restriction follows the values just read, not what the page showed before.
    m_restricted = isSceneRecall();
    m_short = shortIndex >= 0 && shortIndex < shortActionTexts().size() ? shortIndex : int(kNoSelection);
    m_long = longIndex >= 0 && longIndex < longActionTexts().size() ? longIndex : int(kNoSelection);
}

void ProDimmingKey::open()
{
    queryInformation();
}

// One sequence at a time: "Read", "Save" and "?" are refused while one runs or a read waits to
// show its values, so that none cuts another short (a Save ended halfway leaves the key half
// written).
void ProDimmingKey::start(Operation operation)
{
    namespace k = keycmd;
    using Dtr = DaliExchange::Dtr;
    DaliExchange::Sequence s;
    switch (operation) {
    case Operation::Information:
        // An unanswered kind query shows Read failure, and a kind past the table shows DaliKey;.
        // The key total is appended only when the panel answers.
        s.query(k::QueryKind, [this](std::optional<uint8_t> kind) {
            if (!kind)
                m_information = translated(QT_TRANSLATE_NOOP("CProDimmingKey", "Read failure."));
            else if (*kind < std::size(kKindTexts))
                m_information = translated(kKindTexts[*kind]);
            else
                m_information = translated(QT_TRANSLATE_NOOP("CProDimmingKey", "DaliKey;"));
            emit changed();
        });
        s.query(k::QueryKeyTotal, [this](std::optional<uint8_t> total) {
            if (total) {
                m_information += withNumber(QT_TRANSLATE_NOOP("CProDimmingKey", " Key total = %d "), *total);
                emit changed();
            }
        });
        break;
    case Operation::Save:
        // DTR0 holds the key index for every store command after it. Each byte is loaded into DTR1
        // just before its store, and each limit is loaded as a word just before its store.
        s.load(Dtr::Dtr0, uint8_t(m_key));
        s.load(Dtr::Dtr1, uint8_t(targetCode())).command(k::StoreTarget);
        s.load(Dtr::Dtr1, uint8_t(m_short)).command(k::StoreShort);
        s.load(Dtr::Dtr1, uint8_t(m_long)).command(k::StoreLong);
        s.load(Dtr::Dtr1, uint8_t(m_onPercent)).command(k::StoreOnPercent);
        // The report flag is set by a command of its own, with no data byte.
        s.command(m_report == ReportTrue ? k::ReportOn : k::ReportOff);
        s.loadWord(uint16_t(m_tcCoolest)).command(k::StoreTcCoolest);
        s.loadWord(uint16_t(m_tcWarmest)).command(k::StoreTcWarmest);
        break;
    case Operation::Read:
        // Resetting m_read leaves every unanswered query empty, so showReadValues() keeps the
        // cleared field for it.
        m_read = {};
        s.load(Dtr::Dtr0, uint8_t(m_key));
        s.query(k::QueryTarget, [this](auto v) { m_read.target = v; });
        s.query(k::QueryShort, [this](auto v) { m_read.shortAction = v; });
        s.query(k::QueryLong, [this](auto v) { m_read.longAction = v; });
        s.query(k::QueryOnPercent, [this](auto v) { m_read.onPercent = v; });
        s.query(k::QueryReport, [this](auto v) { m_read.report = v; });
        s.queryWord(k::QueryTcCoolest, [this](auto v) { m_read.tcCoolest = v; });
        s.queryWord(k::QueryTcWarmest, [this](auto v) { m_read.tcWarmest = v; });
        break;
    case Operation::Idle: return;
    }
    // Announced before the exchange starts so that a TickDriver waiting to be woken resumes
    // ticking. Setting the countdown to 0 cancels any refresh still pending from an earlier read.
    emit scheduleChanging();
    m_refreshTicks = 0;
    // isBusy() relies on m_operation from here until sequenceFinished().
    m_operation = operation;
    emit changed();
    m_exchange->start(s);
}

void ProDimmingKey::sequenceFinished()
{
    // Only a Read schedules the refresh, which shows its values ticksOf(kRefreshDelayMs) ticks
    // later. The TickDriver is told because a countdown now runs with no sequence in progress.
    if (m_operation == Operation::Read) {
        emit scheduleChanging();
        m_refreshTicks = ticksOf(kRefreshDelayMs);
    }
    m_operation = Operation::Idle;
    emit changed();
}

void ProDimmingKey::showReadValues()
{
    // Only the fields that were answered overwrite the cleared ones. An on level past the list is
    // dropped, and the report flag is bit 0 of its answer.
    if (m_read.target)
        setTargetCode(*m_read.target);
    if (m_read.onPercent && *m_read.onPercent < kOnPercentEntries)
        m_onPercent = *m_read.onPercent;
    if (m_read.report)
        m_report = (*m_read.report & kReportBit) ? ReportTrue : ReportFalse;
    // Short and long come last because setShortAndLong() depends on the target and on level set
    // above.
    setShortAndLong(m_read.shortAction ? int(*m_read.shortAction) : int(kNoSelection),
                    m_read.longAction ? int(*m_read.longAction) : int(kNoSelection));
    if (m_read.tcCoolest)
        m_tcCoolest = *m_read.tcCoolest;
    if (m_read.tcWarmest)
        m_tcWarmest = *m_read.tcWarmest;
    emit changed();
}

void ProDimmingKey::save()
{
    // Nothing is sent when isExchangeEnabled() is false, or when saveRefusal() names a problem,
    // which the user is warned of.
    if (!isExchangeEnabled())
        return;
    const QString refusal = saveRefusal();
    if (!refusal.isEmpty()) {
        m_ctx.prompter.warn(refusal);
        return;
    }
    start(Operation::Save);
}

void ProDimmingKey::read()
{
    if (!isExchangeEnabled())
        return;
    // The fields are cleared first, so any value the key does not answer shows as empty after the
    // refresh.
    clearFields();
    start(Operation::Read);
}

void ProDimmingKey::queryInformation()
{
    if (!isExchangeEnabled())
        return;
    m_information.clear();
    start(Operation::Information);
}

bool ProDimmingKey::isBusy() const
{
    // Busy from the start of a sequence until the read values have been shown.
    return m_operation != Operation::Idle || m_refreshTicks > 0;
}

// The refresh counts from the tick after the read ended, so that it comes a full delay later
// whether the read ended on an answer or at the end of a wait within this tick.
void ProDimmingKey::tick()
{
    const bool refreshDue = m_refreshTicks > 0;
    m_exchange->tick();
    // The countdown reaching 0 inside a tick is the only moment the read values are shown.
    if (refreshDue && --m_refreshTicks == 0)
        showReadValues();
}

int ProDimmingKey::quietTicks() const
{
    // The tick that brings the countdown to 0 must actually run, so only m_refreshTicks - 1 ticks
    // are quiet: a countdown of 5 allows 4. With no countdown, the exchange alone decides.
    const int refresh = m_refreshTicks > 0 ? m_refreshTicks - 1 : int(TickDriver::kUntilWoken);
    return std::min(m_exchange->quietTicks(), refresh);
}

void ProDimmingKey::skipTicks(int ticks)
{
    m_exchange->skipTicks(ticks);
    // The countdown never drops below 1 here, so showReadValues() still runs inside tick().
    // Skipping 10 ticks with 5 left leaves 1.
    if (m_refreshTicks > 0)
        m_refreshTicks -= std::min(ticks, m_refreshTicks - 1);
}

}  // namespace lumaro
