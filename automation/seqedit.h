#pragma once

#include <QString>

namespace lumaro {

class ProjectStore;
class Prompter;

// Renaming a timing table or sequence: the timing table's name is key T0NAME of section SEQ,
// a sequence's the key NAME of its own section. A name may not contain "#", which separates
// name and id in the device tree. The dialog CSeqEdit owns it.
class SeqEdit
{
public:
    SeqEdit(ProjectStore &store, Prompter &prompter, QString tableId);

    QString tableId() const { return m_tableId; }
    QString title() const;
    QString currentName() const;
    // Writes the name; false (after telling the user) when it contains "#".
    bool rename(const QString &name);
    // The tree item's text for a name: "name#id".
    QString itemText(const QString &name) const { return name + u'#' + m_tableId; }

private:
    ProjectStore &m_store;
    Prompter &m_prompter;
    QString m_tableId;
};

}  // namespace lumaro
