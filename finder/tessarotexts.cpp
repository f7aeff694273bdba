#include "tessarotexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tessaro {

namespace {
// Qt asks every installed translator for the writing direction of its language; Qt's own
// Chinese file does not answer it, so the program's does.
[[maybe_unused]] constexpr const char *kLayoutDirection[] = QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left "
    "languages (such as Hebrew and Arabic) to get proper widget layout.");
}  // namespace

TessaroTexts::TessaroTexts()
{
    // Without Qt's own file its buttons stay English; the program's texts still load.
    (void)m_qtBase.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    (void)m_program.load(programFile());
}

TessaroTexts::~TessaroTexts()
{
    remove();
}

QString TessaroTexts::programFile()
{
    return QStringLiteral(":/i18n/tessaro_zh_CN.qm");
}

bool TessaroTexts::install()
{
    if (m_installed)
        return true;
    if (!isLoaded())
        return false;
    // The translator installed last is asked first.
    if (!m_qtBase.isEmpty())
        QCoreApplication::installTranslator(&m_qtBase);
    QCoreApplication::installTranslator(&m_program);
    m_installed = true;
    return true;
}

void TessaroTexts::remove()
{
    if (!m_installed)
        return;
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_qtBase);
    m_installed = false;
}

QString TessaroTexts::programText(const char *context, const char *source) const
{
    return m_program.translate(context, source);
}

}  // namespace tessaro
