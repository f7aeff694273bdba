/*
 * Reads an extended group's name and sixteen scene captions from the group's section of the
 * project's Db file, and writes them back. If any text is unacceptable, the whole edit is refused.
 */
#include "myrename.h"

#include "namecheck.h"
#include "projectstore.h"
#include "prompter.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
const QString kName = QStringLiteral("NAME");

QString sceneKey(int n)
{
    return QStringLiteral("NAMES") + QString::number(n);
}
}  // namespace

MyRename::MyRename(ProjectStore &store, Prompter &prompter, QString groupKey, QObject *parent)
    : QObject(parent), m_store(store), m_prompter(prompter), m_groupKey(std::move(groupKey))
{
}

QString MyRename::title() const
{
    return QCoreApplication::translate("CMyRename", "Edit - ") + m_groupKey;
}

QString MyRename::name() const
{
    return m_store.read(ProjectFile::Db, m_groupKey, kName);
}

QStringList MyRename::sceneNames() const
{
    QStringList names;
    for (int n = 0; n < kSceneCount; ++n)
        names << m_store.read(ProjectFile::Db, m_groupKey, sceneKey(n), QStringLiteral("Scene") + QString::number(n));
    return names;
}

bool MyRename::accept(const QString &name, const QStringList &sceneNames)
{
    if (!acceptName(name, m_prompter))
        return false;
    for (int n = 0; n < kSceneCount; ++n) {
        // value() gives an empty string for a missing entry, so a list shorter than sixteen is
        // refused as well.
        if (sceneNames.value(n).isEmpty()) {
            m_prompter.warn(QCoreApplication::translate("NameCheck", "Please input the Name."));
            return false;
        }
    }
    {
        // The Batch lives only for these seventeen writes and ends before renamed() is emitted.
        ProjectStore::Batch batch(m_store);
        m_store.writeThrough(ProjectFile::Db, m_groupKey, kName, name);
        for (int n = 0; n < kSceneCount; ++n)
            m_store.writeThrough(ProjectFile::Db, m_groupKey, sceneKey(n), sceneNames.at(n));
    }
    emit renamed(m_groupKey, name);
    return true;
}

}  // namespace lumaro
