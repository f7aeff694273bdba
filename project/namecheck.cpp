/*
 * Checks a name the user gave and reports why it cannot be stored, showing that reason as a
 * translated warning through the prompter.
 */
#include "namecheck.h"

#include "prompter.h"

#include <QCoreApplication>

namespace lumaro {

NameProblem nameProblem(const QString &name)
{
    if (name.isEmpty())
        return NameProblem::Empty;
    // Only '#' is refused here; every other character passes.
    if (name.contains(u'#'))
        return NameProblem::ErrorSymbol;
    return NameProblem::None;
}

bool acceptName(const QString &name, Prompter &prompter)
{
    switch (nameProblem(name)) {
    case NameProblem::None: return true;
    case NameProblem::Empty:
        prompter.warn(QCoreApplication::translate("NameCheck", "Please input the Name."));
        return false;
    case NameProblem::ErrorSymbol:
        prompter.warn(QCoreApplication::translate("NameCheck", "The Name has error symbol #"));
        return false;
    }
    // Reached only for a NameProblem value outside the three named ones.
    return false;
}

}  // namespace lumaro
