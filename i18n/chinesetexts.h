#pragma once

#include <QList>
#include <QString>
#include <QTranslator>

namespace lumaro {

// The translators of a Chinese run: Qt's own texts (dialog buttons, shortcuts, serial port
// errors) and the program's. main() installs them once, before the first text, when LANGUAGE is 1; tests that
// run the windows in Chinese install them the same way. They are removed again on destruction.
class ChineseTexts
{
public:
    ChineseTexts();
    ~ChineseTexts();
    ChineseTexts(const ChineseTexts &) = delete;
    ChineseTexts &operator=(const ChineseTexts &) = delete;

    // The program's compiled translation file; false when it is missing from the build.
    bool isLoaded() const { return !m_program.isEmpty(); }
    // Qt's first and the program's last, so that the program's texts are asked for first.
    bool install();
    void remove();
    // The translators, the program's first, for asking them without installing them.
    QList<const QTranslator *> translators() const { return {&m_program, &m_qtBase, &m_qtSerialPort}; }
    // The program's Chinese text of a source text, whether or not a Chinese run is installed.
    QString programText(const char *context, const char *source) const;

    static QString programFile();

private:
    QTranslator m_qtBase;
    QTranslator m_qtSerialPort;
    QTranslator m_program;
    bool m_installed = false;
};

}  // namespace lumaro
