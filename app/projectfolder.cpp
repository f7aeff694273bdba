/*
 * Prepares a project folder: it creates the folder and its parents, writes a starting db.ctt when
 * none exists, and copies the default DeviceType.ini out of the application resources when that
 * file is missing. Files already there are left as they are, and each failure fills `error` and
 * returns false.
 */
#include "projectfolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace lumaro {

bool createProjectFolder(const QString &folder, QString *error)
{
    QDir dir(folder);
    // mkpath of "." creates the folder itself with any missing parents, and it also succeeds when
    // the folder already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    const QString db = dir.filePath(QStringLiteral("db.ctt"));
    if (!QFile::exists(db)) {
        QSaveFile file(db);
        // QSaveFile writes to a temporary file and gives it the name db.ctt only on commit, so a
        // failed write leaves no partial project file.
        if (!file.open(QIODevice::WriteOnly) || file.write("[B0]\r\nCOM=0\r\n") < 0 || !file.flush() || !file.commit()) {
            *error = QStringLiteral("Cannot write %1: %2").arg(db, file.errorString());
            return false;
        }
    }
    const QString types = dir.filePath(QStringLiteral("DeviceType.ini"));
    if (QFile::exists(types))
        return true;
    if (!QFile::copy(QStringLiteral(":/lumaro/data/DeviceType.ini"), types)) {
        *error = QStringLiteral("Cannot write %1").arg(types);
        return false;
    }
    // A copy out of the resources is read-only; the project's table must stay editable.
    QFile::setPermissions(types, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

}  // namespace lumaro
