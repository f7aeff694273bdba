#pragma once

#include "requester.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace lumaro {

struct DeviceContext;
class Frame;

// The command debugger of a gateway: puts one frame of the installer's choosing on the gateway's
// DALI bus through its debug frame register and, for a query, fetches the answer. The control
// byte tells the gateway the frame's protocol and kind. After a query the result is fetched every
// 200 ms until an answer comes; the gateway answers "waiting" until it has the bus answer, and
// then the fetching goes on. Requester 342 while it exists. Driven by tick() every 10 ms (the
// window runs a TickDriver, which sleeps while nothing is being fetched).
class DaliCmdDebug final : public QObject, public Requester
{
    Q_OBJECT
public:
    enum class Protocol { Dali, DDali, EDali };
    enum class Kind { Control, SettingTwice, QueryData, QueryYesNo };
    enum Tag { SendTag = 98, ResultTag = 104 };
    static constexpr int kTickMs = 10;
    static constexpr int kPollTicks = 200 / kTickMs;

    DaliCmdDebug(DeviceContext &context, int gateway, QObject *parent = nullptr);
    ~DaliCmdDebug() override;

    int gateway() const { return m_gateway; }
    Protocol protocol() const { return m_protocol; }
    Kind kind() const { return m_kind; }
    bool deviceTypeEnabled() const { return m_enableDeviceType; }
    void setProtocol(Protocol p);
    void setKind(Kind k);
    void setDeviceTypeEnabled(bool enabled);
    uint8_t controlByte() const;
    QString controlText() const;

    // The fields as typed: two hexadecimal digits each.
    struct Fields {
        QString deviceType = QStringLiteral("00");
        QString code1 = QStringLiteral("00");
        QString code2 = QStringLiteral("00");
        QString data = QStringLiteral("00");
    };
    void setFields(const Fields &fields) { m_fields = fields; }
    const Fields &fields() const { return m_fields; }
    QString result() const { return m_result; }

    // Refused with "Fill in data error." unless every field holds two hexadecimal digits.
    // False when nothing was sent.
    bool send();
    bool isPolling() const { return m_pollLeft > 0; }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

signals:
    void changed();
    // The poll is about to start or stop from outside a tick.
    void scheduleChanging();

private:
    void startPoll();
    void stopPoll();
    void fetchResult();
    void resultAnswer(const Frame &answer);
    void logText(const char *text);
    QString describe(const char *text) const;

    DeviceContext &m_ctx;
    const int m_gateway;
    Protocol m_protocol = Protocol::Dali;
    Kind m_kind = Kind::Control;
    bool m_enableDeviceType = false;
    Fields m_fields;
    QString m_result;
    bool m_lastWasQuery = false;
    int m_pollLeft = 0;   // ticks until the next fetch; 0 = the poll is stopped
};

}  // namespace lumaro
