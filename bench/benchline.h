#pragma once

// What the benchmarks of exchanges over gateway-sim share: a log that counts failures, a prompter
// that answers every question, the exchanges of gateway-sim's --verbose trace, and the time bytes
// take on the line.

#include "logsink.h"
#include "prompter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bench {

// Keeps nothing, counts the answers logged as failures or time-outs.
class CountingLog final : public lumaro::LogSink
{
public:
    void appendPending(const QString &text) override
    {
        m_pending += text;
        failures += text.startsWith(QLatin1String("Failure")) || text.startsWith(QLatin1String("Time-out"));
    }
    void writePending() override { m_pending.clear(); }
    QString pending() const override { return m_pending; }
    int failures = 0;

private:
    QString m_pending;
};

// Says Yes (or Ok) to everything and keeps every message.
class YesPrompter final : public lumaro::Prompter
{
public:
    Answer ask(Icon, Buttons buttons, const QString &text) override
    {
        messages << text;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QStringList messages;
};

struct Exchange {
    QByteArray request;
    QByteArray answer;
};

// Requests ("<- ") and answers ("-> ") of gateway-sim's trace, in order.
inline QList<Exchange> exchangesOf(const QByteArray &trace)
{
    QList<Exchange> list;
    for (const QByteArray &line : trace.split('\n')) {
        if (line.startsWith("<- "))
            list.append({QByteArray::fromHex(line.mid(3)), {}});
        else if (line.startsWith("-> ") && !list.isEmpty())
            list.last().answer = QByteArray::fromHex(line.mid(3));
    }
    return list;
}

// Milliseconds that `bytes` take on the line at `baud`, 10 bits a byte (8N1).
inline double lineMs(qsizetype bytes, int baud)
{
    constexpr int kBitsPerByte = 10;
    return 1000.0 * double(bytes) * kBitsPerByte / baud;
}

}  // namespace bench
