#pragma once

#include <QElapsedTimer>

namespace tessaro {

// Milliseconds on a clock that only moves forward. The logic reads time only through this, so
// that tests can drive it; the program uses SteadyClock.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock final : public MonotonicClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

}  // namespace tessaro
