#pragma once

#include "currenttarget.h"
#include "requester.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace lumaro {

struct DeviceContext;
class Frame;

// What every page of the gear property sheet shares: the target (gateway, target code, the
// selection's key, which is also its section in the project), its requester id on the link for
// as long as the page exists, the requests with the key in front of their log text, and the one
// line of result each answer logs. Answers from another gateway than the page's are dropped
// unlogged: they belong to a request of another window.
class PropertyPage : public QObject, public Requester
{
    Q_OBJECT
public:
    static constexpr int kAnswerMarginMs = 100;

    PropertyPage(DeviceContext &context, const CurrentTarget &target, int requesterId,
                 QObject *parent = nullptr);
    ~PropertyPage() override;

    const CurrentTarget &target() const { return m_target; }
    // Only a single gear answers reads and has its values kept in the project.
    bool isGear() const { return m_target.isGear(); }
    QString key() const { return m_target.label; }

signals:
    // Selections, fields or buttons changed.
    void changed();

protected:
    uint16_t registerOf(uint8_t item) const;
    // With notice: a closed port is told to the user. False when the link refused the request.
    bool send(int tag, const QByteArray &request, int waitMs, const char *logText, bool withNotice = true);
    // A normal answer of `function` from the page's gateway with at least `bytes` bytes before
    // its checksum.
    bool isAnswer(const Frame &answer, uint8_t function, int bytes = 0) const;
    bool isFromOwnGateway(const Frame &answer) const;
    // Byte i of an answer, 0 beyond its end.
    static uint8_t byteOf(const Frame &answer, int i);
    void logResult(const char *text);
    void logSuccess() { logResult(kSuccess); }
    void logFailure() { logResult(kFailure); }
    QString readKey(const QString &name, const QString &defaultValue) const;
    void writeKey(const QString &name, const QString &value);
    // The project's value of `name` as a list index 0..count-1; the default when it is not a
    // number in that range.
    int readIndex(const QString &name, int defaultValue, int count, int offset = 0) const;
    int answerWaitMs() const;

    DeviceContext &m_ctx;

private:
    static const char *const kSuccess;
    static const char *const kFailure;
    const CurrentTarget m_target;
    const int m_requesterId;
};

}  // namespace lumaro
