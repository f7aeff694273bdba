/*
 * Drives the scene rows and six variable rows of a DT8 gear page. Each row holds a level and, for
 * rows with colour, a colour type with a Tc or RGBWAF colour. Rows load from the project store
 * when the page is built. Read, Setting and Remove each start a chain of gateway requests; each
 * answer is matched by its tag against m_step, stores keys, and then either ends the chain or
 * schedules the next request behind a tick countdown. A Read goes level, colour type, colour; a
 * Setting goes colour, then level; starting a new chain makes answers to the old chain be ignored.
 */
#include "dt8general.h"

#include "devicecontext.h"
#include "dt8colour.h"
#include "frame.h"
#include "gatewaylink.h"
#include "levelscale.h"
#include "logsink.h"
#include "printftext.h"
#include "projectstore.h"
#include "protocol.h"
#include "requesterid.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
constexpr const char *kContext = "CSlaveVerDT8Sence";

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

struct RowInfo {
    const char *key;
    uint8_t item;
    int defaultValue;
};
// Rows 16..21; scene n is SCENEn at item 12 + 2n with MASK as default.
constexpr std::array<RowInfo, Dt8General::kRows - Dt8General::kScenes> kVariableRows = {{
    {"POWERONLEVE", 50, 254}, {"SYSFAUITLEVE", 52, 254}, {"MAXLEVE", 46, 254},
    {"MINLEVE", 48, 85}, {"FADETIME", 54, 0}, {"FADERATE", 56, 7},
}};
// Names in the same order as kVariableRows, marked for translation in this page's context and
// translated only when shown.
constexpr std::array<const char *, Dt8General::kRows - Dt8General::kScenes> kVariableNames = {
    QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Power On Level"), QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "System Failure Level"),
    QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Max Level"),      QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Min Level"),
    QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Fade Time"),      QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Fade Rate"),
};

// Suffixes of the colour keys beside a row's value key.
constexpr const char *kTypeKey = "_TYPE";
constexpr const char *kTcKey = "_TC";
constexpr const char *kModeKey = "_RGBWAF_MODE";
constexpr std::array<const char *, 4> kChannelKeys = {"_RED", "_GREEN", "_BLUE", "_WHITE"};
// A missing control byte reads as 128, missing channels as MASK.
constexpr int kDefaultMode = 128;

// Answers: address, function, byte count, then the registers high byte first.
constexpr int kHighByte = 3;
// Register i of an answer sits at bytes 3+2i (high) and 4+2i (low).
constexpr int kLowByte = 4;
// The six registers from item 0x70: control, colour type, R, G, B, W; their low bytes.
constexpr int kControlByte = 4;
// Low bytes of registers 2..5 (R, G, B, W): 4+2*2 = 8 up to 4+2*5 = 14. Register 1, the colour
// type, is not read from this answer.
constexpr std::array<int, 4> kChannelBytes = {8, 10, 12, 14};
constexpr int kRgbwafRegisters = 6;
constexpr uint8_t kTcItem = protocol::item::Colour + 2;
constexpr uint8_t kDt8CommandItem = 0x80;

// Accepts trimmed text as a whole number within 0..maximum, and returns the default otherwise.
// With maximum 255, both "300" and an empty string give the default.
int numberOr(const QString &text, int defaultValue, int maximum)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= maximum ? v : defaultValue;
}

// High byte first: 0x1234 appends 0x12, then 0x34.
void appendWord(QByteArray &words, uint16_t value)
{
    words.append(char(value >> 8)).append(char(value & 0xFF));
}
}  // namespace

Dt8General::Dt8General(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : PropertyPage(context, target, requester::Dt8ScenePage, parent)
{
    // Every row is filled from the store up front, so m_rows and m_shown hold a value even for
    // keys that were never written.
    for (int row = 0; row < kRows; ++row)
        loadRow(row);
}

QString Dt8General::name(int row)
{
    if (row < kScenes)
        return translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Scene %1")).arg(row);
    return translated(kVariableNames[size_t(row - kScenes)]);
}

uint8_t Dt8General::itemOf(int row)
{
    if (row < kScenes)
        return protocol::item::sceneRemove(row);
    return kVariableRows[size_t(row - kScenes)].item;
}

QString Dt8General::keyOf(int row, const char *suffix) const
{
    // A row's value key plus an optional suffix: scene 3 with "_TC" gives "SCENE3_TC"; the first
    // variable row gives "POWERONLEVE".
    const QString base = row < kScenes ? QStringLiteral("SCENE%1").arg(row) : QLatin1String(kVariableRows[size_t(row - kScenes)].key);
    return base + QLatin1String(suffix);
}

void Dt8General::loadRow(int row)
{
    CommandVariable r;
    const int defaultValue = row < kScenes ? CommandVariable::kMask : kVariableRows[size_t(row - kScenes)].defaultValue;
    // A missing or out-of-range level falls back to MASK for scenes and to the row's own default
    // for variables. The result is both the record's value and the shown number.
    r.value = uint8_t(numberOr(readKey(keyOf(row), QString()), defaultValue, CommandVariable::kMask));
    // Colour keys are loaded only for rows with colour; other rows keep a default-built
    // CommandVariable colour.
    if (hasColour(row)) {
        r.colourType = uint8_t(numberOr(readKey(keyOf(row, kTypeKey), QString()), CommandVariable::kMask, 255));
        r.colourTemperature = uint32_t(numberOr(readKey(keyOf(row, kTcKey), QString()), CommandVariable::kTcMask, 0xFFFF));
        r.control = uint8_t(numberOr(readKey(keyOf(row, kModeKey), QString()), kDefaultMode, 255));
        uint8_t *channels[] = {&r.red, &r.green, &r.blue, &r.white};
        for (size_t c = 0; c < kChannelKeys.size(); ++c)
            *channels[c] = uint8_t(numberOr(readKey(keyOf(row, kChannelKeys[c]), QString()), CommandVariable::kMask, 255));
    }
    m_rows[size_t(row)] = r;
    m_shown[size_t(row)] = r.value;
}

// m_shown can hold a two-byte number from a read answer, which the one-byte record value cannot. A
// cleared cell shows nothing while a read is pending.
QString Dt8General::valueText(int row) const
{
    if (m_valueCleared[size_t(row)])
        return {};
    const int shown = m_shown[size_t(row)];
    return shown == CommandVariable::kMask ? QStringLiteral("MASK") : QString::number(shown);
}

QString Dt8General::colourText(int row) const
{
    if (!hasColour(row) || m_colourCell[size_t(row)] == ColourCell::Cleared)
        return {};
    const CommandVariable &r = m_rows[size_t(row)];
    // TypeOnly covers the time between the colour type answer and the colour answer, when only the
    // type is known.
    if (m_colourCell[size_t(row)] == ColourCell::TypeOnly)
        return typeText(r.colourType);
    // Kelvin is 1000000 / mirek, so 250 mirek gives "TC,250(4000K)". The max with 1 keeps a zero
    // Tc from dividing by zero.
    if (r.colourType == CommandVariable::kColourTemperature)
        return QStringLiteral("TC,%1(%2K)").arg(r.colourTemperature).arg(1000000 / std::max<uint32_t>(r.colourTemperature, 1));
    if (r.colourType == CommandVariable::kRgbwaf)
        return QStringLiteral("RGBWAF,R:%1,G:%2,B:%3,W:%4,Control:%5")
            .arg(r.red).arg(r.green).arg(r.blue).arg(r.white).arg(r.control);
    return QStringLiteral("MASK");
}

QString Dt8General::typeText(uint8_t colourType)
{
    if (colourType == CommandVariable::kColourTemperature)
        return QStringLiteral("TC");
    if (colourType == CommandVariable::kRgbwaf)
        return QStringLiteral("RGBWAF");
    return QStringLiteral("MASK");
}

std::optional<gearcells::Colour> Dt8General::cellColour(int row) const
{
    if (!hasColour(row) || m_colourCell[size_t(row)] != ColourCell::Shown)
        return std::nullopt;
    const CommandVariable &r = m_rows[size_t(row)];
    // The cell colour uses the same mirek-to-Kelvin step. An RGBWAF colour passes R, G and B
    // through levelscale::linearValue and leaves white out.
    if (r.colourType == CommandVariable::kColourTemperature)
        return gearcells::temperatureColour(int(1000000 / std::max<uint32_t>(r.colourTemperature, 1)));
    if (r.colourType == CommandVariable::kRgbwaf)
        return gearcells::Colour{quint8(levelscale::linearValue(r.red)), quint8(levelscale::linearValue(r.green)),
                                 quint8(levelscale::linearValue(r.blue))};
    return std::nullopt;
}

void Dt8General::startChain(int row, Step step)
{
    emit scheduleChanging();
    m_row = row;
    m_step = step;
    // Zeroing the countdown drops any step the replaced chain had scheduled, so only the new chain
    // sends.
    m_dueTicks = 0;
}

void Dt8General::read(int row)
{
    if (!isReadEnabled() || row < 0 || row >= kRows)
        return;
    startChain(row, Step::LevelRead);
    // Both cells stay cleared until their answers come, so the row shows no stale value during the
    // read.
    m_valueCleared[size_t(row)] = true;
    m_colourCell[size_t(row)] = ColourCell::Cleared;
    emit changed();
    const QString text = translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Read variable ")) + name(row) + QStringLiteral("...  ");
    // If the request is not queued, the chain ends at once; a LevelReadTag answer that still
    // arrives then no longer matches m_step.
    if (!sendRequest(LevelReadTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(itemOf(row)), 1),
                     answerWaitMs(), text))
        m_step = Step::Idle;
}

void Dt8General::applySetting(int row, const CommandVariable &edited)
{
    if (row < 0 || row >= kRows)
        return;
    // The step starts at Idle here because the colour write and the level schedule below each set
    // their own step.
    startChain(row, Step::Idle);
    CommandVariable r = edited;
    if (!hasColour(row)) {
        // Only the level of these rows goes to the gear; their record keeps no colour.
        const uint8_t value = r.value;
        r = CommandVariable{};
        r.value = value;
    }
    m_rows[size_t(row)] = r;
    m_shown[size_t(row)] = r.value;
    m_valueCleared[size_t(row)] = false;
    m_colourCell[size_t(row)] = ColourCell::Shown;
    emit changed();
    // Rows with colour write the colour first, and write the level only after the colour answer
    // and the step delay. Rows without colour wait the delay and then write the level.
    if (hasColour(row))
        sendColourWrite();
    else
        schedule(Step::LevelWriteDue);
}

void Dt8General::removeScene(int row)
{
    if (!isRemoveEnabled(row))
        return;
    // The row shows the removed state before the gateway answers; the store keys change only on a
    // successful answer.
    startChain(row, Step::RemoveScene);
    CommandVariable removed;
    removed.control = kDefaultMode;   // as the deleted keys read back
    m_rows[size_t(row)] = removed;
    m_shown[size_t(row)] = removed.value;
    m_valueCleared[size_t(row)] = false;
    m_colourCell[size_t(row)] = ColourCell::Shown;
    emit changed();
    const QString text = fromPrintf(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", " Remove scene%d ... "))).arg(row);
    // The gateway removes the gear from the scene (REMOVE FROM SCENE) for this value.
    if (!sendRequest(RemoveSceneTag,
                     Frame::writeRegister(uint8_t(target().gateway), registerOf(itemOf(row)), protocol::item::SceneRemoveValue),
                     answerWaitMs() / 2, text))
        m_step = Step::Idle;
}

bool Dt8General::sendRequest(int tag, const QByteArray &request, int waitMs, const QString &text)
{
    // The log text is prefixed with the page key, and only SendResult::Queued counts as sent.
    return m_ctx.link.sendWithNotice(requester::Dt8ScenePage, tag, request, waitMs, key() + text)
           == GatewayLink::SendResult::Queued;
}

void Dt8General::schedule(Step due)
{
    emit scheduleChanging();
    m_step = due;
    // The countdown is the step delay in ticks; the step runs on the tick that takes it from 1 to
    // 0.
    m_dueTicks = kStepDelayMs / kTickMs;
}

void Dt8General::tick()
{
    if (m_dueTicks > 0 && --m_dueTicks == 0)
        runDueStep();
}

int Dt8General::quietTicks() const
{
    // Gives the ticks that can pass with no work: 4 when 5 are left. With nothing scheduled, the
    // driver may wait until it is woken.
    return m_dueTicks > 0 ? m_dueTicks - 1 : TickDriver::kUntilWoken;
}

void Dt8General::skipTicks(int ticks)
{
    // Skipping always leaves at least one tick: with 5 left, skipTicks(10) takes 4, and the next
    // tick() runs the step.
    if (m_dueTicks > 0)
        m_dueTicks -= std::min(ticks, m_dueTicks - 1);
}

// The one place that decides what a finished 100 ms step sends.
void Dt8General::runDueStep()
{
    switch (m_step) {
    case Step::ColourTypeDue: sendColourTypeRead(); break;
    case Step::ColourDue: sendColourRead(); break;
    case Step::LevelWriteDue: sendLevelWrite(); break;
    // Only the Due steps send anything; a countdown ending in any other step does nothing.
    default: break;
    }
}

void Dt8General::sendColourTypeRead()
{
    m_step = Step::ColourTypeRead;
    const QString text = translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Read colour type ")) + name(m_row) + QStringLiteral("...  ");
    if (!sendRequest(ColourTypeReadTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(protocol::item::Colour), 1),
                     answerWaitMs(), text))
        m_step = Step::Idle;
}

void Dt8General::sendColourRead()
{
    m_step = Step::ColourRead;
    // Which read is sent depends on the colour type just read: one Tc register, or six RGBWAF
    // registers from control to white.
    const bool tc = m_rows[size_t(m_row)].colourType == CommandVariable::kColourTemperature;
    const QString text = translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Read colour level ")) + name(m_row) + QStringLiteral("...  ");
    const QByteArray request =
        tc ? Frame::readRegisters(uint8_t(target().gateway), registerOf(kTcItem), 1)
           : Frame::readRegisters(uint8_t(target().gateway), registerOf(protocol::item::ColourRgbwaf), kRgbwafRegisters);
    if (!sendRequest(ColourReadTag, request, answerWaitMs(), text))
        m_step = Step::Idle;
}

void Dt8General::sendColourWrite()
{
    m_step = Step::ColourWrite;
    const CommandVariable &r = m_rows[size_t(m_row)];
    const uint8_t gateway = uint8_t(target().gateway);
    QByteArray words;
    QByteArray request;
    if (r.colourType == CommandVariable::kColourTemperature) {
        // A Tc write sends the colour type and then the Tc, as two big-endian words starting at
        // the colour item.
        appendWord(words, dt8::ColourTypeTc);
        appendWord(words, uint16_t(r.colourTemperature));
        request = Frame::writeRegisters(gateway, registerOf(protocol::item::Colour), words);
    } else if (r.colourType == CommandVariable::kRgbwaf) {
        // The RGBWAF write sends the six words in the same order the colour read returns them:
        // control, type, R, G, B, W.
        for (uint16_t w : {uint16_t(r.control), dt8::ColourTypeRgbwaf, uint16_t(r.red), uint16_t(r.green), uint16_t(r.blue),
                           uint16_t(r.white)})
            appendWord(words, w);
        request = Frame::writeRegisters(gateway, registerOf(protocol::item::ColourRgbwaf), words);
    } else {
        // No colour: ACTIVATE alone, so the level written next is stored without one.
        appendWord(words, dt8::Activate);
        request = Frame::writeRegisters(gateway, registerOf(kDt8CommandItem), words);
    }
    const QString text = translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Set variable colour ")) + name(m_row)
                         + QStringLiteral(" =") + colourText(m_row);
    if (!sendRequest(ColourWriteTag, request, answerWaitMs(), text))
        m_step = Step::Idle;
}

void Dt8General::sendLevelWrite()
{
    m_step = Step::LevelWrite;
    const QString text = translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Set variable value ")) + name(m_row)
                         + QStringLiteral(" =") + valueText(m_row) + QStringLiteral("...  ");
    if (!sendRequest(LevelWriteTag,
                     Frame::writeRegister(uint8_t(target().gateway), registerOf(itemOf(m_row)), m_rows[size_t(m_row)].value),
                     answerWaitMs(), text))
        m_step = Step::Idle;
}

void Dt8General::onAnswer(int tag, const Frame &answer)
{
    // Answers from any gateway other than the target's are dropped before the step check.
    if (!isFromOwnGateway(answer))
        return;
    // An answer to a request of a chain that a newer Read or Setting replaced changes nothing.
    static constexpr std::pair<int, Step> kExpected[] = {
        {LevelReadTag, Step::LevelRead},     {ColourTypeReadTag, Step::ColourTypeRead},
        {ColourReadTag, Step::ColourRead},   {ColourWriteTag, Step::ColourWrite},
        {LevelWriteTag, Step::LevelWrite},   {RemoveSceneTag, Step::RemoveScene},
    };
    const auto expected = std::find_if(std::begin(kExpected), std::end(kExpected), [tag](const auto &e) { return e.first == tag; });
    // An unknown tag, or a tag whose step is not the current one, is ignored.
    if (expected == std::end(kExpected) || expected->second != m_step)
        return;
    switch (tag) {
    case LevelReadTag: levelReadAnswer(answer); break;
    case ColourTypeReadTag: colourTypeReadAnswer(answer); break;
    case ColourReadTag: colourReadAnswer(answer); break;
    case ColourWriteTag: colourWriteAnswer(answer); break;
    case LevelWriteTag: levelWriteAnswer(answer); break;
    case RemoveSceneTag: removeSceneAnswer(answer); break;
    default: break;
    }
}

void Dt8General::fail()
{
    m_step = Step::Idle;
    logFailure();
}

void Dt8General::logLine(const QString &text)
{
    m_ctx.log.appendPending(text);
    m_ctx.log.writePending();
}

void Dt8General::levelReadAnswer(const Frame &answer)
{
    if (!isAnswer(answer, protocol::function::ReadRegisters, kLowByte + 1)) {
        fail();
        return;
    }
    const size_t row = size_t(m_row);
    m_rows[row].value = byteOf(answer, kLowByte);
    // The shown number joins both bytes, while the record keeps only the low byte: bytes 0x01,
    // 0x00 show 256 and store 0.
    m_shown[row] = byteOf(answer, kHighByte) << 8 | byteOf(answer, kLowByte);
    m_valueCleared[row] = false;
    writeKey(keyOf(m_row), QString::number(m_rows[row].value));
    emit changed();
    logLine(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Success.")) + QStringLiteral(" =") + valueText(m_row)
            + QStringLiteral("\r\n"));
    // Only rows with colour go on to read the colour type, after the step delay.
    if (hasColour(m_row))
        schedule(Step::ColourTypeDue);
    else
        m_step = Step::Idle;
}

void Dt8General::colourTypeReadAnswer(const Frame &answer)
{
    if (!isAnswer(answer, protocol::function::ReadRegisters, kLowByte + 1)) {
        fail();
        return;
    }
    CommandVariable &r = m_rows[size_t(m_row)];
    r.colourType = byteOf(answer, kLowByte);
    writeKey(keyOf(m_row, kTypeKey), QString::number(r.colourType));
    // For a type other than Tc or RGBWAF, the cell shows MASK and the chain ends. Otherwise the
    // cell shows the type alone until the colour arrives.
    const bool hasValue = r.colourType == CommandVariable::kColourTemperature || r.colourType == CommandVariable::kRgbwaf;
    m_colourCell[size_t(m_row)] = hasValue ? ColourCell::TypeOnly : ColourCell::Shown;
    emit changed();
    logLine(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Success.")) + QStringLiteral(" =") + typeText(r.colourType)
            + QStringLiteral("\r\n"));
    if (hasValue)
        schedule(Step::ColourDue);
    else
        m_step = Step::Idle;
}

void Dt8General::colourReadAnswer(const Frame &answer)
{
    CommandVariable &r = m_rows[size_t(m_row)];
    const bool tc = r.colourType == CommandVariable::kColourTemperature;
    // The length asked of the answer is the last byte read plus one: 5 for the Tc register, 15 for
    // the six RGBWAF registers.
    if (!isAnswer(answer, protocol::function::ReadRegisters, tc ? kLowByte + 1 : kChannelBytes.back() + 1)) {
        fail();
        return;
    }
    if (tc) {
        r.colourTemperature = uint32_t(byteOf(answer, kHighByte) << 8 | byteOf(answer, kLowByte));
    } else {
        r.control = byteOf(answer, kControlByte);
        r.red = byteOf(answer, kChannelBytes[0]);
        r.green = byteOf(answer, kChannelBytes[1]);
        r.blue = byteOf(answer, kChannelBytes[2]);
        r.white = byteOf(answer, kChannelBytes[3]);
    }
    storeColourKeys(m_row);
    m_step = Step::Idle;
    m_colourCell[size_t(m_row)] = ColourCell::Shown;
    emit changed();
    logLine(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", " Success.\r\n")));
}

void Dt8General::colourWriteAnswer(const Frame &answer)
{
    if (!isAnswer(answer, protocol::function::WriteRegisters)) {
        fail();
        return;
    }
    // The type and colour keys are written only after the gateway accepts the colour; the level
    // write then follows after the delay.
    writeKey(keyOf(m_row, kTypeKey), QString::number(m_rows[size_t(m_row)].colourType));
    storeColourKeys(m_row);
    logLine(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", " Success.\r\n")));
    schedule(Step::LevelWriteDue);
}

void Dt8General::levelWriteAnswer(const Frame &answer)
{
    // The step goes Idle before the check, so a failed level write also ends the chain.
    m_step = Step::Idle;
    if (!isAnswer(answer, protocol::function::WriteRegister)) {
        logFailure();
        return;
    }
    writeKey(keyOf(m_row), QString::number(m_rows[size_t(m_row)].value));
    logLine(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", " Success.\r\n")));
}

void Dt8General::removeSceneAnswer(const Frame &answer)
{
    m_step = Step::Idle;
    if (!isAnswer(answer, protocol::function::WriteRegister)) {
        logFailure();
        return;
    }
    // The value and type keys become MASK and the Tc, control and channel keys are deleted. A
    // later loadRow then reads MASK for the level, type and channels, and 128 for the control
    // byte.
    const QString mask = QString::number(CommandVariable::kMask);
    writeKey(keyOf(m_row), mask);
    writeKey(keyOf(m_row, kTypeKey), mask);
    deleteKey(keyOf(m_row, kTcKey));
    deleteColourValueKeys(m_row);
    logSuccess();
}

// The keys of the colour the row's record holds: a Tc, an RGBWAF colour, or none (its keys go).
void Dt8General::storeColourKeys(int row)
{
    const CommandVariable &r = m_rows[size_t(row)];
    if (r.colourType == CommandVariable::kColourTemperature) {
        writeKey(keyOf(row, kTcKey), QString::number(r.colourTemperature));
    } else if (r.colourType == CommandVariable::kRgbwaf) {
        writeKey(keyOf(row, kModeKey), QString::number(r.control));
        const uint8_t channels[] = {r.red, r.green, r.blue, r.white};
        for (size_t c = 0; c < kChannelKeys.size(); ++c)
            writeKey(keyOf(row, kChannelKeys[c]), QString::number(channels[c]));
    } else {
        deleteKey(keyOf(row, kTcKey));
        deleteColourValueKeys(row);
    }
}

void Dt8General::deleteKey(const QString &name)
{
    // Calls writeThrough with the key name and no value; deleting a key relies on this call.
    m_ctx.store.writeThrough(ProjectFile::Db, key(), name);
}

void Dt8General::deleteColourValueKeys(int row)
{
    // Deletes the control byte key together with the four channel keys; callers delete the Tc key
    // themselves.
    deleteKey(keyOf(row, kModeKey));
    for (const char *suffix : kChannelKeys)
        deleteKey(keyOf(row, suffix));
}

}  // namespace lumaro
