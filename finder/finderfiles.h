#pragma once

#include "inifile.h"

#include <QString>

namespace tessaro {

// The files Tessaro reads from its working folder at start: the language key of softset.ini and
// the model names of DeviceType.ini. Both are optional; missing keys take their defaults.
class FinderFiles
{
public:
    explicit FinderFiles(QString folder);

    const QString &folder() const { return m_folder; }
    // LANGUAGE of section SOFTWARE is "1": Chinese texts for the whole run.
    bool chinese() const { return m_chinese; }
    // MODEL of section "DEV-" and the type as two upper-case hexadecimal digits, or the text
    // for an unknown model.
    QString modelName(quint8 type) const;

private:
    QString m_folder;
    bool m_chinese = false;
    IniFile m_deviceTypes;
};

}  // namespace tessaro
