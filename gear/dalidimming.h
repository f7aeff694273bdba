#pragma once

#include "dimmingtarget.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace lumaro {

struct DeviceContext;

// What the dimming window does, without its widgets: it holds the level, slider percentage and
// spin of one target and turns the operator's actions into one request each through the link
// (requester 216, generic answer handling), then updates the project data for level requests.
// The window CDaliDimming shows its state and forwards the controls.
class DaliDimming final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTag = 1025;
    static constexpr int kLevelCount = 255;
    // The percentage buttons "0%" .. "100%".
    static constexpr int kPercentButtons[] = {0, 25, 50, 75, 100};

    enum class Command { Up, Off, Down, Min, Max };

    DaliDimming(DeviceContext &context, DimmingTarget target, QObject *parent = nullptr);

    const DimmingTarget &target() const { return m_target; }
    DeviceContext &context() { return m_ctx; }
    // The level list's selection and the spin (0..254), and the slider (0..100).
    int level() const { return m_level; }
    int sliderPercent() const { return m_percent; }
    QString title() const { return m_target.caption; }

    // A level list entry chosen: the slider follows the level's percentage; sent.
    void selectLevel(int level);
    // The spin's arrows: one level up or down within 0..254; sent.
    void stepLevel(int delta);
    // The slider moved by dragging: list and spin follow, nothing is sent.
    void dragSlider(int percent);
    // The slider released: the list's level is sent.
    void releaseSlider();
    // Button i of kPercentButtons: its table level, sent with the button's own log text.
    void pressPercent(int index);
    // A level chosen as a percentage elsewhere (the Tc window's brightness): slider at the
    // percentage, its table level sent.
    void setPercentLevel(int percent);
    // "Up", "Off", "Down", "Min.", "Max.": a DALI command; level and model stay.
    void pressCommand(Command command);

    static QByteArray levelPayload(const DimmingTarget &target, int level);
    static QByteArray commandPayload(const DimmingTarget &target, Command command);

signals:
    // Level, slider or spin changed.
    void changed();
    // A level request went out (or was refused) and the model holds the new level: the views
    // redraw and the gear list is refreshed a little later.
    void levelSent();

private:
    void sendLevel(const QString &message);
    void queue(const QByteArray &payload, const QString &message);

    DeviceContext &m_ctx;
    DimmingTarget m_target;
    int m_level = 0;
    int m_percent = 0;
};

}  // namespace lumaro
