#pragma once

#include <QString>

namespace tessaro {

// Questions and messages to the user. The logic asks through this interface; the program answers
// with message boxes, tests from a script that records what was shown.
class FinderPrompter
{
public:
    enum class Icon { Information, Warning, Question };
    enum class Answer { Ok, Yes, No };

    virtual ~FinderPrompter() = default;
    virtual void show(Icon icon, const QString &text) = 0;
    virtual Answer askYesNo(const QString &text) = 0;

    void inform(const QString &text) { show(Icon::Information, text); }
    void warn(const QString &text) { show(Icon::Warning, text); }
    bool confirm(const QString &text) { return askYesNo(text) == Answer::Yes; }
};

}  // namespace tessaro
