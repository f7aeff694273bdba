#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace lumaro {

class ProjectStore;
class Prompter;

// Renaming an extended group: its NAME (the device tree shows "NAME#E<n>") and the captions of
// its sixteen scene buttons, NAMES0..NAMES15, in the group's section of the project. The dialog
// CMyRename owns it and passes the texts the user typed to accept().
class MyRename final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSceneCount = 16;

    MyRename(ProjectStore &store, Prompter &prompter, QString groupKey, QObject *parent = nullptr);

    QString groupKey() const { return m_groupKey; }
    QString title() const;
    // As stored; a scene without a caption shows "Scene" and its number, as its button does.
    QString name() const;
    QStringList sceneNames() const;

    // OK: the name must be a tree name (not empty, no "#") and every scene name non-empty;
    // otherwise the user is told and nothing is written, so that a refused dialog leaves the group
    // as it was. Accepted texts are stored in one rewrite of the project file and renamed() is
    // emitted.
    bool accept(const QString &name, const QStringList &sceneNames);

signals:
    // The node E<n> is now labelled name#E<n>; an open view of the group takes its scene captions
    // again.
    void renamed(const QString &groupKey, const QString &name);

private:
    ProjectStore &m_store;
    Prompter &m_prompter;
    const QString m_groupKey;
};

}  // namespace lumaro
