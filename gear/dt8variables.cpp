/*
 * Shows the DT8 colour variables of a target, each picked by a selector number, with their values
 * cached per number and kept in the project under DT8VER_<number> keys. A read takes three steps:
 * it writes the number to the select register, counts ticks while the gateway fetches the value,
 * then reads one register, with m_state following Selecting, Waiting, Reading and back to Idle. A
 * setting writes the number and the chosen value together in one multi-register write and stores
 * the key once the gateway confirms it. remarkOf() turns the bit fields and mirek values into
 * readable text, and visibleRows() filters the table by each row's mask against pageMask().
 */
#include "dt8variables.h"

#include "devicecontext.h"
#include "dt8editor.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "requesterid.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <algorithm>
#include <initializer_list>

namespace lumaro {

namespace {
// Must match the context of every QT_TRANSLATE_NOOP here, or translated() finds no translation for
// those texts.
constexpr char kContext[] = "ProperSlaveDt8Ver";

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Fills the "%d" places of a format in order.
QString filled(const char *format, std::initializer_list<int> values)
{
    // Each value replaces the first "%d" still left: "a:%d,b:%d" with {1,0} gives "a:1,b:0". Extra
    // values are dropped, and extra places stay as "%d".
    QString text = translated(format);
    for (int v : values) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(v));
    }
    return text;
}

// Shift binds tighter than &, so bit(6, 1) is (6 >> 1) & 1 = 1.
int bit(int value, int b)
{
    return value >> b & 1;
}

// QUERY COLOUR VALUE selectors of IEC 62386-209 and the gateway's own numbers beyond 255.
constexpr int kRgbwafControl = 15;
constexpr int kFirstTcLimit = 128;
constexpr int kLastTcLimit = 131;
constexpr int kFeaturesStatus = 300;
constexpr int kColourStatus = 301;
constexpr int kColourTypeFeatures = 302;
constexpr int kFirstAssignedColour = 303;
constexpr int kLastAssignedColour = 306;

// Six channel bits come first, so the control type starts at bit 6.
constexpr int kAllChannels = 6;
// A Tc limit of 65535 is shown as "MASK" rather than a temperature.
constexpr int kMirekMask = 65535;
// Mirek and kelvin are reciprocals through one million.
constexpr double kMirekPerKelvin = 1000000.0;
// Bit 1 of the gear's colour type decides between the Tc rows and the RGBW rows.
constexpr uint8_t kColourTypeTcBit = 0x02;
constexpr int kAutoActiveBit = 0x01;

// Answer bytes of a one-register read: address, function, byte count, value high, value low.
constexpr int kValueHighByte = 3;
// A valid read answer must therefore be at least five bytes.
constexpr int kValueLowByte = 4;

// Indexed by an assigned channel's value; an out-of-range value shows entry 0.
const std::array<const char *, 7> kColourNames = {
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Not colour"), QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Red"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Green"),      QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Blue"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "White"),      QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Amber"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Freecolour")};

// Indexed by bits 7..6 of the RGBWAF control value.
const std::array<const char *, 4> kControlTypes = {
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "control:Chnannel control"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "control:Colour control"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "control:Normalised colour control"),
    QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "control:reserved")};
}  // namespace

const std::array<Dt8Variables::Row, 12> &Dt8Variables::rows()
{
    // Each entry gives the selector number, the untranslated name, the default text used when the
    // key is absent, whether the row may be written, and the mask tested against pageMask().
    static const std::array<Row, 12> kRows = {{
        {kRgbwafControl, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "RGBWAF Control"), "0", false, kRgbwMask},
        {128, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Tc Coolest"), "142", true, kTcMask},
        {129, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Tc Physical Coolest"), "142", true, kTcMask},
        {130, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Tc Warmest"), "500", true, kTcMask},
        {131, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Tc Physical Warmest"), "500", true, kTcMask},
        // The features, the status and the colour type features belong to every colour gear.
        {kFeaturesStatus, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Gear Features/Status"), "1", true, 240},
        {kColourStatus, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Colour Status"), "0", false, 240},
        {kColourTypeFeatures, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Colour Type Features"), "219", false, 240},
        {303, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Assigned Colour Channel 0"), "1", true, kRgbwMask},
        {304, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Assigned Colour Channel 1"), "2", true, kRgbwMask},
        {305, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Assigned Colour Channel 2"), "3", true, kRgbwMask},
        {306, QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Assigned Colour Channel 3"), "4", true, kRgbwMask},
    }};
    return kRows;
}

Dt8Variables::Dt8Variables(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : PropertyPage(context, target, requester::Dt8VersionPage, parent)
{
    // Gear state is loaded from the store only once, the first time it is not yet known.
    if (isGear()) {
        // A gear shows the colour its colour type features offer.
        if (!m_ctx.data.gear(target.gateway, target.targetCode).stateKnown)
            m_ctx.data.loadGearState(m_ctx.store, target.gateway, target.targetCode);
        const bool tc = (m_ctx.data.gear(target.gateway, target.targetCode).colourType & kColourTypeTcBit) != 0;
        m_tc = tc;
        m_rgbw = !tc;
    }
    // Every row starts with its stored value, or its default when the key is absent.
    for (const Row &r : rows())
        m_values.insert(r.number, readKey(keyOf(r.number), QLatin1String(r.defaultValue)));
}

const Dt8Variables::Row *Dt8Variables::rowOf(int number)
{
    const auto &all = rows();
    // Linear search; an unknown number gives nullptr, which nameOf() turns into an empty name and
    // isReadWrite() into false.
    const auto it = std::find_if(all.begin(), all.end(), [number](const Row &r) { return r.number == number; });
    return it == all.end() ? nullptr : &*it;
}

QString Dt8Variables::keyOf(int number)
{
    // Number 128 gives "DT8VER_128".
    return QStringLiteral("DT8VER_%1").arg(number);
}

QString Dt8Variables::nameOf(int number)
{
    const Row *r = rowOf(number);
    return r ? translated(r->name) : QString();
}

bool Dt8Variables::isReadWrite(int number)
{
    const Row *r = rowOf(number);
    return r && r->readWrite;
}

void Dt8Variables::setTcChecked(bool checked)
{
    // rowsChanged lets the view recompute visibleRows() for the new mask.
    m_tc = checked;
    emit rowsChanged();
}

void Dt8Variables::setRgbwChecked(bool checked)
{
    m_rgbw = checked;
    emit rowsChanged();
}

QList<int> Dt8Variables::visibleRows() const
{
    QList<int> out;
    // Rows keep the table's order.
    for (const Row &r : rows())
        if ((r.relatedMask & pageMask()) != 0)
            out.append(r.number);
    return out;
}

QString Dt8Variables::remarkOf(int number, const QString &value)
{
    // An empty value, as while a read is under way, has no remark; a non-numeric text counts as 0.
    if (value.isEmpty())
        return {};
    const int v = value.toInt();
    // Example: 195 has bits 0, 1, 6 and 7 set, so it reads chn0:1, chn1:1, the other channels 0,
    // and control type 3, "reserved".
    if (number == kRgbwafControl) {
        // Bits 0..5 link the channels, bits 7..6 are the control type (IEC 62386-209).
        return filled(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "chn0:%d,chn1:%d,chn2:%d,chn3:%d,chn4:%d,chn 5:%d"),
                      {bit(v, 0), bit(v, 1), bit(v, 2), bit(v, 3), bit(v, 4), bit(v, kAllChannels - 1)})
               + QLatin1Char(',') + translated(kControlTypes[size_t(v >> kAllChannels & 3)]);
    }
    if (number >= kFirstTcLimit && number <= kLastTcLimit) {
        // Zero is shown as 1000000.000K instead of dividing by zero; 250 gives 4000.000K.
        if (v == kMirekMask)
            return QStringLiteral("MASK");
        return QString::asprintf("%.3fK", v == 0 ? kMirekPerKelvin : kMirekPerKelvin / v);
    }
    switch (number) {
    case kFeaturesStatus:
        return filled(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Auto active:%d,calib suppor:%d,calib recovery suppor:%d"),
                      {bit(v, 0), bit(v, 6), bit(v, 7)});
    case kColourStatus:
        return filled(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver",
                                        "xy out:%d,Tc out:%d,calib run:%d,calib OK:%d, xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d"),
                      {bit(v, 0), bit(v, 1), bit(v, 2), bit(v, 3), bit(v, 4), bit(v, 5), bit(v, 6), bit(v, 7)});
    case kColourTypeFeatures:
        // The default 219 gives xy:1, Tc:1, then (219 >> 2) & 7 = 6 and (219 >> 5) & 7 = 6.
        return filled(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d"),
                      {bit(v, 0), bit(v, 1), v >> 2 & 7, v >> 5 & 7});
    default: break;
    }
    if (number >= kFirstAssignedColour && number <= kLastAssignedColour)
        return translated(kColourNames[size_t(v >= 0 && v < int(kColourNames.size()) ? v : 0)]);
    return {};
}

Dt8Variables::Editor Dt8Variables::editorOf(int number)
{
    // Rows that canSet() refuses get no editor.
    if (!canSet(number))
        return Editor::None;
    if (number >= kFirstTcLimit && number <= kLastTcLimit)
        return Editor::Mirek;
    if (number == kFeaturesStatus)
        return Editor::AutoActive;
    return Editor::ChannelColour;
}

void Dt8Variables::setValue(int number, const QString &value)
{
    // insert replaces any earlier value for the number.
    m_values.insert(number, value);
    emit changed();
}

void Dt8Variables::read(int number)
{
    // An unknown number or a page that cannot read sends nothing and leaves the cache alone.
    if (!canRead() || !rowOf(number))
        return;
    emit scheduleChanging();
    m_row = number;
    // Zeroing the countdown stops an earlier read's delayed step from firing, because tick() acts
    // only while it is above zero.
    m_waitTicks = 0;
    // The cell stays empty until the answer comes.
    setValue(number, QString());
    m_state = State::Selecting;
    // The selection goes without a log text of its own; the value read names the row.
    const bool queued = m_ctx.link.sendWithNotice(requester::Dt8VersionPage, SelectTag,
                                                  Frame::writeRegister(uint8_t(target().gateway),
                                                                       registerOf(protocol::item::Dt8Select), uint16_t(number)),
                                                  answerWaitMs(), QString())
                        == GatewayLink::SendResult::Queued;
    // A request that did not queue leaves no chain waiting for an answer.
    if (!queued)
        m_state = State::Idle;
}

bool Dt8Variables::setting(int number, Dt8Editor &editor)
{
    // An empty cached value counts as 0.
    const int current = value(number).toInt();
    std::optional<int> chosen;
    switch (editorOf(number)) {
    case Editor::None: return false;
    case Editor::Mirek:
        // Clamped so the current value fits the 16-bit mirek editor.
        if (const auto mirek = editor.mirek(uint16_t(std::clamp(current, 0, kMirekMask))))
            chosen = *mirek;
        break;
    case Editor::AutoActive:
        // Only the automatic activation can be changed; the other bits are kept.
        if (const auto on = editor.autoActive(current & kAutoActiveBit))
            chosen = (current & ~kAutoActiveBit) | (*on != 0 ? kAutoActiveBit : 0);
        break;
    case Editor::ChannelColour:
        // The editor starts at the current channel colour, or at 0 when that is out of range.
        chosen = editor.channelColour(current >= 0 && current < int(kColourNames.size()) ? current : 0);
        break;
    }
    // A cancelled dialog writes nothing.
    if (!chosen)
        return false;
    emit scheduleChanging();
    m_writeRow = number;
    m_waitTicks = 0;
    // The cache holds the chosen value from now on, whether or not the write succeeds.
    setValue(number, QString::number(*chosen));
    QByteArray words;
    // Two 16-bit words, high byte first, starting at the select register: 128 and 153 become 00 80
    // 00 99.
    for (int w : {number, *chosen}) {
        words.append(char(w >> 8));
        words.append(char(w));
    }
    const QString description = key() + translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", " Setting ")) + nameOf(number)
                                + QStringLiteral(" =") + remark(number) + QStringLiteral(" ...  ");
    const bool queued = m_ctx.link.sendWithNotice(requester::Dt8VersionPage, WriteTag,
                                                  Frame::writeRegisters(uint8_t(target().gateway),
                                                                        registerOf(protocol::item::Dt8Select), words),
                                                  answerWaitMs() + kAnswerMarginMs, description)
                        == GatewayLink::SendResult::Queued;
    // The return value tells the dialog whether the write was queued.
    m_state = queued ? State::Writing : State::Idle;
    return queued;
}

void Dt8Variables::sendValueRead()
{
    // Reached only from tick(), once the select delay has run out.
    m_state = State::Reading;
    const QString description = key() + translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Read DT8 variable "))
                                + nameOf(m_row) + QStringLiteral("...  ");
    const bool queued = m_ctx.link.sendWithNotice(requester::Dt8VersionPage, ReadTag,
                                                  Frame::readRegisters(uint8_t(target().gateway),
                                                                       registerOf(protocol::item::Dt8Value), 1),
                                                  answerWaitMs(), description)
                        == GatewayLink::SendResult::Queued;
    if (!queued)
        m_state = State::Idle;
}

void Dt8Variables::tick()
{
    // Ticks count down only while a select waits; the tick that reaches zero sends the read.
    if (m_state != State::Waiting || m_waitTicks <= 0)
        return;
    if (--m_waitTicks == 0)
        sendValueRead();
}

int Dt8Variables::quietTicks() const
{
    // Example: with 5 ticks left, 4 only count down and the fifth sends the read.
    if (m_state != State::Waiting || m_waitTicks <= 0)
        return TickDriver::kUntilWoken;
    return m_waitTicks - 1;
}

void Dt8Variables::skipTicks(int ticks)
{
    // Skipping quietTicks() ticks leaves 1, so the next tick() sends the read.
    if (m_state == State::Waiting && m_waitTicks > 0)
        m_waitTicks -= ticks;
}

void Dt8Variables::onAnswer(int tag, const Frame &answer)
{
    // Answers for another gateway are ignored.
    if (!isFromOwnGateway(answer))
        return;
    switch (tag) {
    case SelectTag:
        // A failed select ends the chain without a read.
        if (!isAnswer(answer, protocol::function::WriteRegister)) {
            m_state = State::Idle;
            logFailure();
            return;
        }
        // The gateway needs a moment to fetch the selected value from the gear.
        emit scheduleChanging();
        m_state = State::Waiting;
        // The delay is turned into ticks by integer division.
        m_waitTicks = kSelectDelayMs / kTickMs;
        break;
    case ReadTag: {
        // Anything shorter than the value's low byte counts as a failure.
        if (!isAnswer(answer, protocol::function::ReadRegisters, kValueLowByte + 1)) {
            m_state = State::Idle;
            logFailure();
            return;
        }
        m_state = State::Idle;
        // High byte 0x01 and low byte 0xF4 give 500.
        const QString text = QString::number(byteOf(answer, kValueHighByte) << 8 | byteOf(answer, kValueLowByte));
        setValue(m_row, text);
        // Stored so the value survives into the next time the page opens.
        writeKey(keyOf(m_row), text);
        m_ctx.log.appendPending(translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Success.")) + QStringLiteral(" =") + text
                                + QStringLiteral("\r\n"));
        m_ctx.log.writePending();
        break;
    }
    case WriteTag:
        // A read may have started since; it goes on.
        if (m_state == State::Writing)
            m_state = State::Idle;
        if (!isAnswer(answer, protocol::function::WriteRegisters)) {
            logFailure();
            return;
        }
        // The key is written only after the gateway confirms the write.
        writeKey(keyOf(m_writeRow), value(m_writeRow));
        logSuccess();
        break;
    default: break;
    }
}

}  // namespace lumaro
