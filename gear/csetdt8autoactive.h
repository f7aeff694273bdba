#pragma once

#include "dt8choicedialog.h"

namespace lumaro {

// "Setting Auto Active ": whether the colour gear activates a new colour by itself; index() is
// 0 (Disable) or 1 (Enable).
class CSetDt8AutoActive final : public Dt8ChoiceDialog
{
    Q_OBJECT
public:
    explicit CSetDt8AutoActive(int current, QWidget *parent = nullptr);
};

}  // namespace lumaro
