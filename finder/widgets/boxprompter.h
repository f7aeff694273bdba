#pragma once

#include "finderprompter.h"

class QWidget;

namespace tessaro {

// The program's prompter: a modal message box over the active window.
class BoxPrompter final : public FinderPrompter
{
public:
    void show(Icon icon, const QString &text) override;
    Answer askYesNo(const QString &text) override;
};

}  // namespace tessaro
