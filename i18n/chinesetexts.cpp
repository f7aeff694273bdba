#include "chinesetexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace lumaro {

namespace {
// Qt asks every installed translator for the writing direction of its language; Qt's own
// Chinese file does not answer it, so the program's does.
[[maybe_unused]] constexpr const char *kLayoutDirection[] = QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left "
    "languages (such as Hebrew and Arabic) to get proper widget layout.");
}  // namespace

ChineseTexts::ChineseTexts()
{
    // Missing Qt translations leave Qt's own buttons in English; the program's texts still load.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    (void)m_qtBase.load(QStringLiteral("qtbase_zh_CN"), qtFolder);
    (void)m_qtSerialPort.load(QStringLiteral("qtserialport_zh_CN"), qtFolder);
    (void)m_program.load(programFile());
}

ChineseTexts::~ChineseTexts()
{
    remove();
}

QString ChineseTexts::programFile()
{
    return QStringLiteral(":/i18n/lumaro_zh_CN.qm");
}

bool ChineseTexts::install()
{
    if (m_installed)
        return true;
    if (!isLoaded())
        return false;
    // The translator installed last is asked first.
    for (QTranslator *qt : {&m_qtBase, &m_qtSerialPort})
        if (!qt->isEmpty())
            QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(&m_program);
    m_installed = true;
    return true;
}

void ChineseTexts::remove()
{
    if (!m_installed)
        return;
    for (QTranslator *t : {&m_program, &m_qtSerialPort, &m_qtBase})
        QCoreApplication::removeTranslator(t);
    m_installed = false;
}

QString ChineseTexts::programText(const char *context, const char *source) const
{
    return m_program.translate(context, source);
}

}  // namespace lumaro
