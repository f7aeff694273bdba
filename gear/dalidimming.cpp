/*
 * Turns the dimming window's actions for one target into single register writes: a level goes to
 * the target's arc level register, and a command's DALI opcode goes to its command register. Level
 * actions keep m_level (0..kMaxArcLevel) and m_percent (0..100) matched and emit changed(). They
 * then pass through sendLevel, which queues the write, records the level in the project model and
 * emits levelSent(). Commands go straight to queue and leave the level and the model alone. queue
 * puts the target's caption in front of the log text and chooses how long to wait for an answer.
 */
#include "dalidimming.h"

#include "dalicommand.h"
#include "devicecontext.h"
#include "dimmingmodel.h"
#include "frame.h"
#include "gatewaylink.h"
#include "levelscale.h"
#include "printftext.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace p = protocol;

namespace {
// Looks the text up under the "CDaliDimming" context, the same context the QT_TRANSLATE_NOOP
// markers use, so every marked text finds its translation.
QString translated(const char *source)
{
    return QCoreApplication::translate("CDaliDimming", source);
}

// Log texts of the percentage buttons, kept in the same order as kPercentButtons: index 2 pairs 50
// with "50% ... ".
const char *const kPercentTexts[] = {
    QT_TRANSLATE_NOOP("CDaliDimming", "0% ... "),  QT_TRANSLATE_NOOP("CDaliDimming", "25% ... "),
    QT_TRANSLATE_NOOP("CDaliDimming", "50% ... "), QT_TRANSLATE_NOOP("CDaliDimming", "75% ... "),
    QT_TRANSLATE_NOOP("CDaliDimming", "100% ... "),
};
}  // namespace

DaliDimming::DaliDimming(DeviceContext &context, DimmingTarget target, QObject *parent)
    : QObject(parent), m_ctx(context), m_target(std::move(target))
{
    // The model's stored level is clamped into the arc level range, and the slider's percentage is
    // derived from it, capped at 100.
    m_level = std::clamp(dimmingmodel::level(m_ctx.data, m_target), 0, int(dali::kMaxArcLevel));
    m_percent = std::min(levelscale::levelToPercent(m_level), 100);
}

QByteArray DaliDimming::levelPayload(const DimmingTarget &target, int level)
{
    // The register address joins the target code with the ArcLevel item, and the level is written
    // as one 16-bit value.
    return Frame::writeRegister(uint8_t(target.gateway), p::reg::make(uint8_t(target.targetCode), p::item::ArcLevel),
                                uint16_t(level));
}

QByteArray DaliDimming::commandPayload(const DimmingTarget &target, Command command)
{
    uint8_t opcode = dali::cmd::Off;
    switch (command) {
    case Command::Up: opcode = dali::cmd::Up; break;
    case Command::Off: opcode = dali::cmd::Off; break;
    case Command::Down: opcode = dali::cmd::Down; break;
    case Command::Min: opcode = dali::cmd::RecallMinLevel; break;
    case Command::Max: opcode = dali::cmd::RecallMaxLevel; break;
    }
    return Frame::writeRegister(uint8_t(target.gateway), p::reg::make(uint8_t(target.targetCode), p::item::DaliCommand),
                                opcode);
}

void DaliDimming::selectLevel(int level)
{
    m_level = std::clamp(level, 0, int(dali::kMaxArcLevel));
    m_percent = std::min(levelscale::levelToPercent(m_level), 100);
    emit changed();
    // The log text shows the level after clamping, not the one asked for.
    sendLevel(fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliDimming", "Dimming brightness to %d ... "))).arg(m_level));
}

void DaliDimming::stepLevel(int delta)
{
    // At level 0 a delta of -1 gives -1, which selectLevel clamps back to 0 and sends again.
    selectLevel(m_level + delta);
}

void DaliDimming::dragSlider(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    // Dragging only derives the level from the percentage; nothing is queued until
    // releaseSlider().
    m_level = levelscale::percentToLevel(m_percent);
    emit changed();
}

void DaliDimming::releaseSlider()
{
    // Sends whatever level the last dragSlider() left behind.
    sendLevel(fromPrintf(translated(QT_TRANSLATE_NOOP("CDaliDimming", "Dimming brightness to %d ... "))).arg(m_level));
}

void DaliDimming::pressPercent(int index)
{
    // An index outside the button table changes nothing and sends nothing.
    if (index < 0 || index >= int(std::size(kPercentButtons)))
        return;
    dragSlider(kPercentButtons[index]);
    // The button's own log text replaces the usual "Dimming brightness to %d" text.
    sendLevel(translated(kPercentTexts[index]));
}

void DaliDimming::setPercentLevel(int percent)
{
    dragSlider(percent);
    releaseSlider();
}

void DaliDimming::pressCommand(Command command)
{
    const char *text = nullptr;
    switch (command) {
    case Command::Up: text = QT_TRANSLATE_NOOP("CDaliDimming", "Up ... "); break;
    case Command::Off: text = QT_TRANSLATE_NOOP("CDaliDimming", "Off ... "); break;
    case Command::Down: text = QT_TRANSLATE_NOOP("CDaliDimming", "Down ... "); break;
    case Command::Min: text = QT_TRANSLATE_NOOP("CDaliDimming", "Recall min level ... "); break;
    case Command::Max: text = QT_TRANSLATE_NOOP("CDaliDimming", "Recall max level ... "); break;
    }
    // Only the opcode is queued, so m_level, the slider and the model keep their values.
    queue(commandPayload(m_target, command), translated(text));
}

void DaliDimming::sendLevel(const QString &message)
{
    queue(levelPayload(m_target, m_level), message);
    // The model follows what was asked for, sent or not: the next window shows it.
    dimmingmodel::applyLevel(m_ctx.data, m_target, m_level);
    // Emitted whatever the link did with the request.
    emit levelSent();
}

void DaliDimming::queue(const QByteArray &payload, const QString &message)
{
    QString description = m_target.caption + QLatin1Char(' ') + message;
    // The answer wait is half the configured timeout, so a setting of 1000 gives 500.
    int wait = m_ctx.settings.comTimeout / 2;
    // Every gateway hears a frame to address 0 and none answers it.
    if (m_target.gateway == p::kAllGateways) {
        // A broadcast frame gets no answer, so the link is not made to wait, and a non-empty log
        // line ends with " OK?".
        wait = 0;
        if (!message.isEmpty())
            description += QStringLiteral(" OK?\r\n");
    }
    m_ctx.link.sendWithNotice(requester::DaliDimming, kRequestTag, payload, wait, description);
}

}  // namespace lumaro
