#pragma once

#include <QString>

namespace lumaro {

class Prompter;

// The one check of every name the user gives a gateway, group, gear, extended group or sequence.
// A tree node is labelled "name#key" and its key is read back after the first "#", so a name
// that carries "#" would garble the label and the key of its node.
enum class NameProblem { None, Empty, ErrorSymbol };

NameProblem nameProblem(const QString &name);

// Shows the refusal ("Please input the Name." or "The Name has error symbol #") and returns
// false, or returns true for a name that may be stored.
bool acceptName(const QString &name, Prompter &prompter);

}  // namespace lumaro
