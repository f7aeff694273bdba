/*
 * Notes each text that reaches this translator and that none of its reference translators can
 * translate, always answering with a null string so that the text stays as it is. The list of
 * noted texts is shared by translate(), the readers and clear(), all under one mutex, and
 * writeTo() saves a copy of it.
 */
#include "untranslatedtexts.h"

#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

namespace lumaro {

UntranslatedTexts::UntranslatedTexts(QList<const QTranslator *> references, QObject *parent)
    : QTranslator(parent), m_references(std::move(references))
{
}

QString UntranslatedTexts::translate(const char *context, const char *sourceText, const char *disambiguation,
                                     int n) const
{
    // An empty or missing source text is never noted.
    if (!sourceText || !*sourceText)
        return {};
    // A non-null answer from any reference means the text has a translation, so it is not noted.
    for (const QTranslator *reference : m_references)
        if (!reference->translate(context, sourceText, disambiguation, n).isNull())
            return {};
    QString text = QString::fromUtf8(context) + QStringLiteral(": ") + QString::fromUtf8(sourceText);
    if (disambiguation && *disambiguation)
        text += QStringLiteral(" (") + QString::fromUtf8(disambiguation) + QLatin1Char(')');
    // Escaping the line ends keeps each noted text on one line of the file that writeTo() writes.
    text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QMutexLocker lock(&m_mutex);
    // The linear search keeps each text once, in the order it was first asked for.
    if (!m_texts.contains(text))
        m_texts.append(text);
    // A null answer sends the caller on to the next translator, or to the source text.
    return {};
}

QStringList UntranslatedTexts::texts() const
{
    const QMutexLocker lock(&m_mutex);
    return m_texts;
}

qsizetype UntranslatedTexts::count() const
{
    const QMutexLocker lock(&m_mutex);
    return m_texts.size();
}

QStringList UntranslatedTexts::textsFrom(qsizetype from) const
{
    const QMutexLocker lock(&m_mutex);
    // A `from` at or past the end gives an empty list.
    return m_texts.mid(from);
}

void UntranslatedTexts::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_texts.clear();
}

bool UntranslatedTexts::writeTo(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // texts() hands back a copy taken under the lock, so the file is written without holding the
    // mutex.
    for (const QString &text : texts())
        file.write(text.toUtf8() + '\n');
    // QSaveFile replaces the target only when every write succeeded; on failure the old file
    // stays.
    return file.commit();
}

}  // namespace lumaro
