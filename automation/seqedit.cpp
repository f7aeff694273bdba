/*
 * Reads and writes the display name of the table whose id it holds, through the project store: a
 * sequence id keeps its name under NAME in its own section, and any other id under T0NAME of
 * section SEQ. rename() refuses a name containing "#" before anything is written.
 */
#include "seqedit.h"

#include "projectstore.h"
#include "prompter.h"
#include "timingcodes.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CSeqEdit", text);
}
}  // namespace

SeqEdit::SeqEdit(ProjectStore &store, Prompter &prompter, QString tableId)
    : m_store(store), m_prompter(prompter), m_tableId(std::move(tableId))
{
}

QString SeqEdit::title() const
{
    return translated(QT_TRANSLATE_NOOP("CSeqEdit", "Edit - ")) + m_tableId;
}

QString SeqEdit::currentName() const
{
    if (TimingCodes::isSequence(m_tableId))
        return m_store.read(ProjectFile::Db, m_tableId, QStringLiteral("NAME"));
    const QString name = m_store.read(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("T0NAME"));
    // Only the timing table falls back to "Timer" when nothing is stored; a sequence's empty name
    // stays empty.
    return name.isEmpty() ? QStringLiteral("Timer") : name;
}

bool SeqEdit::rename(const QString &name)
{
    if (name.contains(u'#')) {
        m_prompter.warn(translated(QT_TRANSLATE_NOOP("CSeqEdit", "The Name has error symbol #")));
        return false;
    }
    if (TimingCodes::isSequence(m_tableId))
        m_store.writeThrough(ProjectFile::Db, m_tableId, QStringLiteral("NAME"), name);
    else
        m_store.writeThrough(ProjectFile::Db, QStringLiteral("SEQ"), QStringLiteral("T0NAME"), name);
    return true;
}

}  // namespace lumaro
