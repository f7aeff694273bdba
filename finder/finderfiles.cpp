/*
 * Reads both settings files once, when constructed, from the given folder. A missing or unreadable
 * file gives an empty IniFile, so the language stays non-Chinese and every model falls back to the
 * unknown text.
 */
#include "finderfiles.h"

#include <QCoreApplication>
#include <QDir>

namespace tessaro {

FinderFiles::FinderFiles(QString folder) : m_folder(std::move(folder))
{
    const QDir dir(m_folder);
    m_chinese = IniFile::load(dir.filePath(QStringLiteral("softset.ini"))).value("SOFTWARE", "LANGUAGE") == "1";
    m_deviceTypes = IniFile::load(dir.filePath(QStringLiteral("DeviceType.ini")));
}

QString FinderFiles::modelName(quint8 type) const
{
    // Type 10 gives section "DEV-0A" and type 255 gives "DEV-FF".
    const QByteArray section = "DEV-" + QByteArray::number(type, 16).rightJustified(2, '0').toUpper();
    // A MODEL key that is present but empty still counts as found and returns empty text.
    if (m_deviceTypes.value(section, "MODEL"))
        return m_deviceTypes.text(section, "MODEL");
    return QCoreApplication::translate("Tessaro", "unknown-MODEL");
}

}  // namespace tessaro
