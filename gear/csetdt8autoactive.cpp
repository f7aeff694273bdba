/*
 * Asks whether the colour gear activates a new colour by itself. Dt8ChoiceDialog supplies the
 * whole dialog from the title, prompt, two choices and current value.
 */
#include "csetdt8autoactive.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CSetDt8AutoActive", text);
}
}  // namespace

CSetDt8AutoActive::CSetDt8AutoActive(int current, QWidget *parent)
    : Dt8ChoiceDialog(translated(QT_TRANSLATE_NOOP("CSetDt8AutoActive", "Setting Auto Active ")),
                      translated(QT_TRANSLATE_NOOP("CSetDt8AutoActive", "Please select the Auto Active function:")),
                      {translated(QT_TRANSLATE_NOOP("CSetDt8AutoActive", "0 (Disable)")),
                       translated(QT_TRANSLATE_NOOP("CSetDt8AutoActive", "1 (Enable)"))},
                      current, parent)
{
}

}  // namespace lumaro
