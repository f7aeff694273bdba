#pragma once
// The check of the texts that lupdate cannot see: a text passed to the translator in a way that
// lupdate does not follow (a context that differs from the one it was noted under, a piece built
// at run time) never reaches the translation file, and so stays English in a Chinese run.
//
// - LUMARO_TEST_MAIN / LUMARO_TEST_GUILESS_MAIN replace QTEST_MAIN: the whole run notes every
//   text that has no Chinese translation (the English texts stay as they are, so the tests'
//   comparisons hold), and the run fails when there was one.
// - ChineseRun puts the program's Chinese translators in place for one test, with a recorder
//   behind them; QVERIFY_ALL_TRANSLATED fails the test on any text they could not translate.
//   Windows must be made after it, since they take their texts when they are built.

#include "chinesetexts.h"
#include "untranslatedtexts.h"

#include <QCoreApplication>
#include <QTest>

class ChineseRun
{
public:
    ChineseRun()
    {
        // Installed first, so asked last: only for what the Chinese translators left.
        QCoreApplication::installTranslator(&m_untranslated);
        m_texts.install();
        m_untranslated.clear();
    }
    ~ChineseRun()
    {
        m_texts.remove();
        QCoreApplication::removeTranslator(&m_untranslated);
    }
    ChineseRun(const ChineseRun &) = delete;
    ChineseRun &operator=(const ChineseRun &) = delete;

    bool isLoaded() const { return m_texts.isLoaded(); }
    QStringList untranslated() const { return m_untranslated.texts(); }
    QString report() const
    {
        return QStringLiteral("Texts without a Chinese translation:\n  ") + untranslated().join(QStringLiteral("\n  "));
    }
    // The program's Chinese text of a source text, for comparisons in a Chinese run.
    QString text(const char *context, const char *source) const { return m_texts.programText(context, source); }

private:
    lumaro::UntranslatedTexts m_untranslated;
    lumaro::ChineseTexts m_texts;
};

#define QVERIFY_ALL_TRANSLATED(run)                                     \
    do {                                                                \
        QVERIFY2((run).isLoaded(), "the Chinese translation file is missing"); \
        QVERIFY2((run).untranslated().isEmpty(), qPrintable((run).report())); \
    } while (false)

// Notes, for a whole test run, the texts asked for that have no Chinese translation.
class TranslationWatch
{
public:
    TranslationWatch() : m_untranslated(m_chinese.translators())
    {
        QCoreApplication::installTranslator(&m_untranslated);
    }
    ~TranslationWatch() { QCoreApplication::removeTranslator(&m_untranslated); }
    TranslationWatch(const TranslationWatch &) = delete;
    TranslationWatch &operator=(const TranslationWatch &) = delete;

    // The result of the run: the tests' failures, one more when a text was untranslated.
    int result(int failures) const
    {
        const QStringList texts = m_untranslated.texts();
        if (texts.isEmpty())
            return failures;
        qWarning("FAIL: texts asked for in this run without a Chinese translation:\n  %s",
                 qPrintable(texts.join(QStringLiteral("\n  "))));
        return failures + 1;
    }

private:
    lumaro::ChineseTexts m_chinese;
    lumaro::UntranslatedTexts m_untranslated;
};

#define LUMARO_TEST_MAIN_WITH(Application, TestObject)  \
    int main(int argc, char *argv[])                    \
    {                                                   \
        Application app(argc, argv);                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);        \
        TranslationWatch watch;                         \
        TestObject tc;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                      \
        return watch.result(QTest::qExec(&tc, argc, argv)); \
    }

#define LUMARO_TEST_MAIN(TestObject) LUMARO_TEST_MAIN_WITH(QApplication, TestObject)
#define LUMARO_TEST_GUILESS_MAIN(TestObject) LUMARO_TEST_MAIN_WITH(QCoreApplication, TestObject)
