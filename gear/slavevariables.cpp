/*
 * Maps six list selections of the variables page to six consecutive registers and to project keys,
 * using kKeys for each row's key, default and offset between stored value and list index. The
 * constructor loads the selections from the project, save() writes them as registers and back to
 * the project, and read() and check() send reads whose answers onAnswer() hands by tag to
 * readAnswer() and checkAnswer().
 */
#include "slavevariables.h"

#include "devicecontext.h"
#include "frame.h"
#include "propertylists.h"
#include "protocol.h"
#include "requesterid.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
namespace lists = propertylists;

// Example: FADERATE stores 7 by default, which with offset 1 is list index 6.
struct RowKey {
    const char *key;
    int defaultValue;   // as the key holds it
    int offset;         // key value - list index
};
// Keys of the project in register order.
constexpr std::array<RowKey, SlaveVariables::RowCount> kKeys = {{
    {"MAXLEVE", 254, 0}, {"MINLEVE", 85, 0}, {"POWERONLEVE", 254, 0},
    {"SYSFAUITLEVE", 254, 0}, {"FADETIME", 0, 0}, {"FADERATE", 7, 1},
}};

// Answer bytes: address, function, byte count, then the registers high byte first.
constexpr int kFirstValueByte = 4;
constexpr int kRegisterWidth = 2;
// The sensor form's check reads status and level: presence is bit 2 of the status, the light
// measurement is the level, 255 when out of range.
constexpr uint8_t kStatusItem = protocol::item::StatusLevel;
constexpr int kStatusRegisters = 2;
constexpr int kPresenceByte = 4;
constexpr uint8_t kPresenceBit = 0x04;
constexpr int kMeasurementByte = 6;
constexpr uint8_t kOutOfRange = 255;

QString translated(const char *text)
{
    return QCoreApplication::translate("CProperties", text);
}
}  // namespace

SlaveVariables::SlaveVariables(DeviceContext &context, const CurrentTarget &target, int model, QObject *parent)
    : PropertyPage(context, target, requester::SlaveVersionPage, parent), m_sensor(model == kSensorModel)
{
    // The default is turned from the stored form into a list index before readIndex() checks it
    // against the row's list length.
    for (int r = 0; r < RowCount; ++r) {
        const RowKey &k = kKeys[size_t(r)];
        const int count = int(entries(Row(r)).size());
        m_selection[size_t(r)] = readIndex(QLatin1String(k.key), k.defaultValue - k.offset, count, k.offset);
    }
}

QStringList SlaveVariables::entries(Row row) const
{
    switch (row) {
    case MaxLevel:
    // The sensor form shows other lists for the maximum, minimum and fade-time rows; the power-on,
    // failure and fade-rate lists depend only on the row.
    case MinLevel: return m_sensor ? lists::numbers() : lists::levels(false);
    case PowerOnLevel:
    case SystemFailureLevel: return lists::levels(true);
    case FadeTime: return m_sensor ? lists::delays() : lists::fadeTimes();
    case FadeRate: return lists::fadeRates();
    case RowCount: break;
    }
    // Reached only for RowCount, which has no list.
    return {};
}

void SlaveVariables::select(Row row, int index)
{
    m_selection[size_t(row)] = index;
}

void SlaveVariables::listsFilled()
{
    m_filled = true;
    emit changed();
}

void SlaveVariables::read()
{
    send(ReadTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(kVariablesItem), RowCount),
         answerWaitMs() + kAnswerMarginMs, QT_TRANSLATE_NOOP("CProperties", " Read variables  ...  "));
}

void SlaveVariables::save()
{
    QByteArray words;
    for (int r = 0; r < RowCount; ++r) {
        // The sensor form has no minimum: its register takes the maximum again.
        const Row source = m_sensor && r == MinLevel ? MaxLevel : Row(r);
        words.append(char(0));
        // The register gets the stored form: a fade-rate index of 6 is sent as 7.
        words.append(char(m_selection[size_t(source)] + kKeys[size_t(r)].offset));
    }
    // The project keeps what the user saved, whatever the gear answers.
    if (isGear())
        storeSelections();
    send(SaveTag, Frame::writeRegisters(uint8_t(target().gateway), registerOf(kVariablesItem), words),
         answerWaitMs() + kAnswerMarginMs, QT_TRANSLATE_NOOP("CProperties", " Save variables  ...  "));
}

void SlaveVariables::check()
{
    // The old texts are cleared and shown cleared before the request, so a failed check leaves
    // them empty rather than stale.
    m_presence.clear();
    m_measurement.clear();
    emit changed();
    send(CheckTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(kStatusItem), kStatusRegisters),
         answerWaitMs() + kAnswerMarginMs, QT_TRANSLATE_NOOP("CProperties", " Read variables  ...  "));
}

void SlaveVariables::storeSelections()
{
    for (int r = 0; r < RowCount; ++r)
        writeKey(QLatin1String(kKeys[size_t(r)].key), QString::number(m_selection[size_t(r)] + kKeys[size_t(r)].offset));
}

void SlaveVariables::onAnswer(int tag, const Frame &answer)
{
    if (!isFromOwnGateway(answer))
        return;
    // Answers are told apart only by tag; any other tag is ignored.
    switch (tag) {
    case ReadTag: readAnswer(answer); break;
    case SaveTag:
        if (isAnswer(answer, protocol::function::WriteRegisters))
            logSuccess();
        else
            logFailure();
        break;
    case CheckTag: checkAnswer(answer); break;
    default: break;
    }
}

void SlaveVariables::readAnswer(const Frame &answer)
{
    // The last register's low byte is at 4 + 2 * 5 = 14, so the answer needs 15 bytes.
    if (!isAnswer(answer, protocol::function::ReadRegisters, kFirstValueByte + kRegisterWidth * (RowCount - 1) + 1)) {
        logFailure();
        return;
    }
    // Values are taken only for a single gear; for a group or all gear the answer is only logged.
    if (isGear()) {
        for (int r = 0; r < RowCount; ++r) {
            const int value = byteOf(answer, kFirstValueByte + kRegisterWidth * r);
            // A value the list has no entry for (fade rate 0 of a broken gear) takes the
            // nearest entry, so that list and project agree.
            const int count = int(entries(Row(r)).size());
            m_selection[size_t(r)] = std::clamp(value - kKeys[size_t(r)].offset, 0, count - 1);
        }
        storeSelections();
        emit changed();
    }
    logSuccess();
}

void SlaveVariables::checkAnswer(const Frame &answer)
{
    // The measurement sits at byte 6, so the answer needs seven bytes.
    if (!isAnswer(answer, protocol::function::ReadRegisters, kMeasurementByte + 1)) {
        logFailure();
        return;
    }
    if (isGear()) {
        // Example: a status low byte of 0x0C has bit 0x04 set and reads "Yes".
        m_presence = translated((byteOf(answer, kPresenceByte) & kPresenceBit) != 0 ? QT_TRANSLATE_NOOP("CProperties", "Yes")
                                                                                    : QT_TRANSLATE_NOOP("CProperties", "No"));
        const uint8_t measured = byteOf(answer, kMeasurementByte);
        m_measurement = measured == kOutOfRange ? translated(QT_TRANSLATE_NOOP("CProperties", "Out of range"))
                                                : QString::number(measured);
        emit changed();
    }
    logSuccess();
}

}  // namespace lumaro
