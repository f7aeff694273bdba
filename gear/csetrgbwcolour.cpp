/*
 * Asks for the colour assigned to one RGBW channel. Dt8ChoiceDialog supplies the whole dialog from
 * the title, prompt, seven choices and current value.
 */
#include "csetrgbwcolour.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CSetRGBWColour", text);
}
}  // namespace

CSetRGBWColour::CSetRGBWColour(int current, QWidget *parent)
    : Dt8ChoiceDialog(translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "Setting RGBW cnannel colour")),
                      translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "Please select the colour:")),
                      {translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "0 (No colour)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "1 (Red)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "2 (Green)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "3 (Blue)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "4 (White)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "5 (Amber)")),
                       translated(QT_TRANSLATE_NOOP("CSetRGBWColour", "6 (Freecolour)"))},
                      current, parent)
{
}

}  // namespace lumaro
