#pragma once
// What the tests of Tessaro share: a datagram port that records what is sent and delivers what a
// test hands it, a prompter that answers from a script, a clock the test moves, and the check of
// Tessaro's own Chinese texts (Tessaro has a translation file of its own, so the Lumaro run of
// translationcheck.h does not apply).

#include "datagramport.h"
#include "monotonicclock.h"
#include "prescanscript.h"
#include "finderprompter.h"
#include "tessarotexts.h"
#include "untranslatedtexts.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTest>
#include <functional>

namespace findertest {

// Loopback as the source of the units' answers: tests never touch a real network.
inline constexpr tessaro::Ipv4 kUnitAddress = 0x7F000002;   // 127.0.0.2

class RecordingPort final : public tessaro::DatagramPort
{
public:
    struct Sent {
        QByteArray bytes;
        tessaro::Ipv4 address = 0;
        quint16 port = 0;
    };

    bool isOpen() const override { return open; }
    quint16 localPort() const override { return open ? 50123 : 0; }
    bool send(const QByteArray &bytes, tessaro::Ipv4 address, quint16 port) override
    {
        if (!open || failSends)
            return false;
        sent.append({bytes, address, port});
        if (reply)
            reply(sent.last());
        return true;
    }
    // An answer arriving from a unit.
    void deliver(const QByteArray &bytes, quint16 sourcePort = 1500, tessaro::Ipv4 source = kUnitAddress)
    {
        if (received)
            received({bytes, source, sourcePort});
    }

    bool open = true;
    bool failSends = false;
    QList<Sent> sent;
    // Called after every datagram sent: a test's stand-in for the units.
    std::function<void(const Sent &)> reply;
};

class ScriptedPrompter final : public tessaro::FinderPrompter
{
public:
    struct Shown {
        Icon icon;
        QString text;
    };
    void show(Icon icon, const QString &text) override { shown.append({icon, text}); }
    Answer askYesNo(const QString &text) override
    {
        shown.append({Icon::Question, text});
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Shown &s : shown)
            t << s.text;
        return t;
    }

    QList<Shown> shown;
    QList<Answer> answers;
};

class FakeClock final : public tessaro::MonotonicClock
{
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000;
};

class CountingPrescan final : public tessaro::PrescanRunner
{
public:
    void run() override { ++runs; }
    int runs = 0;
};

// Tessaro's Chinese translators for one test, with a recorder behind them: every text they could
// not translate is noted. Windows must be made after it, since they take their texts when built.
class ChineseRun
{
public:
    ChineseRun()
    {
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
    QString text(const char *context, const char *source) const { return m_texts.programText(context, source); }

private:
    lumaro::UntranslatedTexts m_untranslated;
    tessaro::TessaroTexts m_texts;
};

// For a whole test run: every text asked for in English that Tessaro's Chinese file lacks.
class TranslationWatch
{
public:
    TranslationWatch() : m_untranslated(m_chinese.translators()) { QCoreApplication::installTranslator(&m_untranslated); }
    ~TranslationWatch() { QCoreApplication::removeTranslator(&m_untranslated); }
    TranslationWatch(const TranslationWatch &) = delete;
    TranslationWatch &operator=(const TranslationWatch &) = delete;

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
    tessaro::TessaroTexts m_chinese;
    lumaro::UntranslatedTexts m_untranslated;
};

}  // namespace findertest

#define QVERIFY_ALL_TESSARO_TRANSLATED(run)                                          \
    do {                                                                             \
        QVERIFY2((run).isLoaded(), "Tessaro's Chinese translation file is missing"); \
        QVERIFY2((run).untranslated().isEmpty(), qPrintable((run).report()));        \
    } while (false)

#define TESSARO_TEST_MAIN_WITH(Application, TestObject)        \
    int main(int argc, char *argv[])                           \
    {                                                          \
        Application app(argc, argv);                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);               \
        findertest::TranslationWatch watch;                    \
        TestObject tc;                                         \
        QTEST_SET_MAIN_SOURCE_PATH                             \
        return watch.result(QTest::qExec(&tc, argc, argv));    \
    }

#define TESSARO_TEST_MAIN(TestObject) TESSARO_TEST_MAIN_WITH(QApplication, TestObject)
#define TESSARO_TEST_GUILESS_MAIN(TestObject) TESSARO_TEST_MAIN_WITH(QCoreApplication, TestObject)
