#pragma once
// A log that keeps nothing and a prompter that answers every question with Yes, for benchmarks
// that run windows and logic without a user.

#include "logsink.h"
#include "prompter.h"

#include <QString>

namespace bench {

class NullLog final : public lumaro::LogSink
{
public:
    void appendPending(const QString &) override {}
    void writePending() override {}
    QString pending() const override { return QString(); }
};

class NullPrompter final : public lumaro::Prompter
{
public:
    Answer ask(Icon, Buttons, const QString &) override { return Answer::Yes; }
};

}  // namespace bench
