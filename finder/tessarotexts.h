#pragma once

#include <QList>
#include <QString>
#include <QTranslator>

namespace tessaro {

// The translators of a Chinese run of Tessaro: Qt's own texts (dialog buttons) and Tessaro's,
// from its own translation file. main() installs them once, before the first text, when
// LANGUAGE is 1; tests that run the windows in Chinese do the same. Removed on destruction.
class TessaroTexts
{
public:
    TessaroTexts();
    ~TessaroTexts();
    TessaroTexts(const TessaroTexts &) = delete;
    TessaroTexts &operator=(const TessaroTexts &) = delete;

    bool isLoaded() const { return !m_program.isEmpty(); }
    bool install();
    void remove();
    // The program's first, for asking them without installing them.
    QList<const QTranslator *> translators() const { return {&m_program, &m_qtBase}; }
    QString programText(const char *context, const char *source) const;

    static QString programFile();

private:
    QTranslator m_qtBase;
    QTranslator m_program;
    bool m_installed = false;
};

}  // namespace tessaro
