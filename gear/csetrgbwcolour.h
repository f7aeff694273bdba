#pragma once

#include "dt8choicedialog.h"

namespace lumaro {

// "Setting RGBW cnannel colour": the colour assigned to one channel; index() is 0 (No colour)
// .. 6 (Freecolour).
class CSetRGBWColour final : public Dt8ChoiceDialog
{
    Q_OBJECT
public:
    explicit CSetRGBWColour(int current, QWidget *parent = nullptr);
};

}  // namespace lumaro
