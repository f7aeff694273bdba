#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace lumaro {

class GatewayLink;
struct SoftwareSettings;

// The time control's command queue: up to 256 frames with their log texts, handed to the link
// one at a time on a 10 ms tick, out of the way of every other request. A frame to one gateway is
// sent twice, half a second apart (a gateway that missed the first still switches); a broadcast
// frame is never answered and goes once. Driven by tick(); the owner runs the tick while
// tickingNeeded(true) holds.
class TimeControlQueue final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 256;
    static constexpr int kLogTextLimit = 99;
    static constexpr int kTicksPerPauseUnit = 10;
    static constexpr int kPauseUnits = 5;       // after a busy link, and between the two sendings
    static constexpr int kRequestTag = 0x410;

    TimeControlQueue(GatewayLink &link, const SoftwareSettings &settings, QObject *parent = nullptr);

    // False when the queue is full; the frame is dropped.
    bool push(const QByteArray &frame, const QString &logText);
    void clear();
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);

signals:
    // Work for the tick has come (true), or the queue has run empty (false).
    void tickingNeeded(bool needed);

private:
    struct Entry {
        QByteArray frame;
        QString logText;
        bool sentOnce = false;
    };

    GatewayLink &m_link;
    const SoftwareSettings &m_settings;
    QList<Entry> m_entries;
    int m_pauseTicks = 0;
};

}  // namespace lumaro
