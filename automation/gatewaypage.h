#pragma once

#include "requester.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace lumaro {

struct DeviceContext;
class Frame;

// What the pages of a gateway's property window share: their gateway, their requester id on the
// link while they exist, requests logged as "M%d" and the page's text, the result each answer
// adds to the log line, the value kept in the gateway's section of the project, and the 200 ms
// pause of a two-step exchange. Driven by tick() every 10 ms (the window runs a TickDriver).
class GatewayPage : public QObject, public Requester
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    static constexpr int kStepPauseTicks = 200 / kTickMs;

    GatewayPage(DeviceContext &context, int gateway, int requesterId, QObject *parent = nullptr);
    ~GatewayPage() override;

    int gateway() const { return m_gateway; }
    QString section() const { return QStringLiteral("M%1").arg(m_gateway); }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);
    bool hasPendingStep() const { return m_stepLeft > 0; }

signals:
    void changed();
    void scheduleChanging();

protected:
    // False when the link refused the request (a closed port is told to the user).
    bool send(int tag, const QByteArray &request, const char *logText);
    // A normal answer from the page's gateway with a register value where a read answer has it.
    bool isGood(const Frame &answer, int bytes) const;
    void logOk();
    void logFailure();
    // Bytes 3 and 4 of a read answer, high byte first.
    static uint16_t readValue(const Frame &answer);
    int readNumber(const char *key) const;
    void writeNumber(const char *key, int value);
    // The next step of a two-step exchange, 200 ms from now.
    void scheduleStep();
    virtual void step() {}

    DeviceContext &m_ctx;

private:
    const int m_gateway;
    const int m_requesterId;
    int m_stepLeft = 0;
};

}  // namespace lumaro
