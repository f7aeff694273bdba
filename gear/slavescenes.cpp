/*
 * Holds the sixteen scene levels of the target as list indices, loaded from the project, changed
 * by select(), written to the gear in one write and refreshed from one read; answers from other
 * gateways are ignored.
 */
#include "slavescenes.h"

#include "frame.h"
#include "protocol.h"
#include "requesterid.h"

namespace lumaro {

namespace {
constexpr int kFirstValueByte = 4;
constexpr int kRegisterWidth = 2;

QString sceneKey(int n)
{
    return QStringLiteral("SCENE%1").arg(n);
}
}  // namespace

SlaveScenes::SlaveScenes(DeviceContext &context, const CurrentTarget &target, QObject *parent)
    : PropertyPage(context, target, requester::SlaveScenePage, parent)
{
    // The default is the MASK entry, and the count includes one entry beyond the levels for it; a
    // stored value outside that range gives the default.
    for (int n = 0; n < kScenes; ++n)
        m_scenes[size_t(n)] = readIndex(sceneKey(n), propertylists::kMask, propertylists::kLevelCount + 1);
}

void SlaveScenes::select(int n, int level)
{
    m_scenes[size_t(n)] = level;
}

void SlaveScenes::listsFilled()
{
    m_filled = true;
    emit changed();
}

void SlaveScenes::read()
{
    send(ReadTag, Frame::readRegisters(uint8_t(target().gateway), registerOf(kScenesItem), kScenes),
         kWaitFactor * answerWaitMs(), QT_TRANSLATE_NOOP("CProperties", " Read scene  ...  "));
}

void SlaveScenes::save()
{
    QByteArray words;
    // Each scene becomes one register, high byte 0 and low byte the level, so sixteen scenes give
    // 32 bytes.
    for (int n = 0; n < kScenes; ++n) {
        words.append(char(0));
        words.append(char(m_scenes[size_t(n)]));
    }
    // The project is written before sending, so it keeps the user's levels whatever the gear
    // answers.
    if (isGear()) {
        for (int n = 0; n < kScenes; ++n)
            writeKey(sceneKey(n), QString::number(m_scenes[size_t(n)]));
    }
    send(SaveTag, Frame::writeRegisters(uint8_t(target().gateway), registerOf(kScenesItem), words),
         kWaitFactor * answerWaitMs(), QT_TRANSLATE_NOOP("CProperties", " Save scene  ...  "));
}

void SlaveScenes::onAnswer(int tag, const Frame &answer)
{
    if (!isFromOwnGateway(answer))
        return;
    if (tag == SaveTag) {
        if (isAnswer(answer, protocol::function::WriteRegisters))
            logSuccess();
        else
            logFailure();
        return;
    }
    if (tag != ReadTag)
        return;
    // The last scene's low byte sits at 4 + 2 * 15 = 34, so the answer needs 35 bytes.
    if (!isAnswer(answer, protocol::function::ReadRegisters, kFirstValueByte + kRegisterWidth * (kScenes - 1) + 1)) {
        logFailure();
        return;
    }
    if (isGear()) {
        for (int n = 0; n < kScenes; ++n) {
            m_scenes[size_t(n)] = byteOf(answer, kFirstValueByte + kRegisterWidth * n);
            writeKey(sceneKey(n), QString::number(m_scenes[size_t(n)]));
        }
        emit changed();
    }
    logSuccess();
}

}  // namespace lumaro
