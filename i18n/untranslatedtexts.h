#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTranslator>

namespace lumaro {

// A translator that translates nothing and notes the texts it is asked for. Installed before the
// Chinese translators (the translator installed last is asked first), it is asked only for the
// texts that they could not translate: every text that reaches it is a text that stays English
// in a Chinese run, however it was passed to the translation functions.
//
// Given reference translators, it may also be installed alone in an English run: it then asks
// them itself and notes only what they cannot translate, while the English texts stay as they are.
class UntranslatedTexts : public QTranslator
{
    Q_OBJECT
public:
    explicit UntranslatedTexts(QList<const QTranslator *> references = {}, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    // Never empty, so that installing it reports success.
    bool isEmpty() const override { return false; }

    // Each text once, in the order first asked for, as "context: source" (line ends shown as \r, \n).
    QStringList texts() const;
    qsizetype count() const;
    // The texts noted after the first `from`.
    QStringList textsFrom(qsizetype from) const;
    // Forgets what was noted so far: installing it makes Qt ask at once for the writing
    // direction, before the translators it stands behind are installed.
    void clear();
    // Writes texts() to a file, one a line; false when the file cannot be written.
    bool writeTo(const QString &path) const;

private:
    QList<const QTranslator *> m_references;
    mutable QMutex m_mutex;
    mutable QStringList m_texts;
};

}  // namespace lumaro
