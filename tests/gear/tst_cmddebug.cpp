// The command debugger's logic: the control byte from the options, the send-frame request, the
// refusal of badly filled fields, and the result poll against the simulated gateway and against
// scripted answers ("Waiting", then the result; exception answers).
#include "dalicmddebug.h"
#include "devicefixture.h"
#include "simgateway.h"
#include "simgear.h"
#include "translationcheck.h"

#include <QTest>

using namespace lumaro;

namespace {

const char *const kDb = "[M3]\nNAME=Hall\n[M3A6]\nNAME=Desk\n";
const char *const kInstallation = "[M3A6]\n";

// Bench builds the fixture first and then a debugger bound to gateway 3. The debugger takes
// *f.context, so the member order below (f before debug) must stay as it is.
struct Bench {
    Bench() : f(kDb, kInstallation), debug(*f.context, 3) {}
    void run(int ms)
    {
        // The loop runs one step per GatewayLink::kTickMs, rounding up, so a remainder of ms still
        // costs a whole tick. Each step ticks the debugger after the fixture, which lets its poll
        // timer see the time that has passed.
        for (int t = 0; t < ms; t += GatewayLink::kTickMs) {
            f.run(GatewayLink::kTickMs);
            debug.tick();
        }
    }
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &b : f.written())
            out << QString::fromLatin1(b.left(b.size() - 2).toHex().toUpper());
        return out;
    }
    DeviceFixture f;
    DaliCmdDebug debug;
};

}  // namespace

class TestCmdDebug : public QObject
{
    Q_OBJECT
private slots:
    void controlByte_data();
    void controlByte();
    void refusesFieldsThatAreNotTwoHexDigits_data();
    void refusesFieldsThatAreNotTwoHexDigits();
    void queryAgainstTheSimulatedGateway();
    void controlCommandFetchesNothing();
    void waitingThenResult();
    void failedAnswers_data();
    void failedAnswers();
};

// Each row names a protocol, a command kind and whether the device type is enabled, with the
// control byte they must give.
void TestCmdDebug::controlByte_data()
{
    using P = DaliCmdDebug::Protocol;
    using K = DaliCmdDebug::Kind;
    QTest::addColumn<P>("protocol");
    QTest::addColumn<K>("kind");
    QTest::addColumn<bool>("enableType");
    QTest::addColumn<QString>("control");
    QTest::newRow("DALI control") << P::Dali << K::Control << false << "80";
    QTest::newRow("eDALI YES/NO with device type: D3") << P::EDali << K::QueryYesNo << true << "D3";
    QTest::newRow("dDALI twice: A1") << P::DDali << K::SettingTwice << false << "A1";
    QTest::newRow("DALI data query with device type") << P::Dali << K::QueryData << true << "C2";
    QTest::newRow("eDALI control") << P::EDali << K::Control << false << "90";
}

void TestCmdDebug::controlByte()
{
    QFETCH(DaliCmdDebug::Protocol, protocol);
    QFETCH(DaliCmdDebug::Kind, kind);
    QFETCH(bool, enableType);
    QFETCH(QString, control);
    Bench b;
    // Before any option is set, the control byte is "80", the same as the "DALI control" row.
    QCOMPARE(b.debug.controlText(), QStringLiteral("80"));
    b.debug.setProtocol(protocol);
    b.debug.setKind(kind);
    b.debug.setDeviceTypeEnabled(enableType);
    QCOMPARE(b.debug.controlText(), control);
    // The three words: 0 and Data, Code 1 and Code 2, device type and the control byte.
    b.debug.setFields({QStringLiteral("08"), QStringLiteral("0d"), QStringLiteral("A0"), QStringLiteral("7F")});
    QVERIFY(b.debug.send());
    b.run(100);
    // The fields {08, 0d, A0, 7F} go out as 7F, 0D A0, 08, then the control byte. That is the
    // fourth field, the second and third, then the first. The lowercase "0d" still reads 0D
    // because the hex is upper-cased.
    QCOMPARE(b.sentHex().value(0), QStringLiteral("0350506200030600 7F 0DA0 08").remove(QLatin1Char(' ')) + control);
    QCOMPARE(b.f.log.lines().value(0), QStringLiteral("M3 command debug ...  OK. \r\n"));
}

void TestCmdDebug::refusesFieldsThatAreNotTwoHexDigits_data()
{
    QTest::addColumn<DaliCmdDebug::Fields>("fields");
    // Each row spoils exactly one of the four fields.
    QTest::newRow("Code 1 of one character") << DaliCmdDebug::Fields{"00", "1", "00", "00"};
    QTest::newRow("empty Data") << DaliCmdDebug::Fields{"00", "00", "00", ""};
    QTest::newRow("device type not hex") << DaliCmdDebug::Fields{"0G", "00", "00", "00"};
    QTest::newRow("a sign is no digit") << DaliCmdDebug::Fields{"00", "00", "+1", "00"};
}

void TestCmdDebug::refusesFieldsThatAreNotTwoHexDigits()
{
    QFETCH(DaliCmdDebug::Fields, fields);
    Bench b;
    b.debug.setKind(DaliCmdDebug::Kind::QueryData);
    b.debug.setFields(fields);
    QVERIFY(!b.debug.send());
    // A full second of ticks shows that the refused request sends nothing late and starts no poll.
    b.run(1000);
    QCOMPARE(b.f.prompter.texts(), QStringList{"Fill in data error."});
    QVERIFY(b.f.written().isEmpty());
    QVERIFY(!b.debug.isPolling());
}

// QUERY ACTUAL LEVEL of gear 6 (address byte 0x0D): the gateway has the answer 500 ms after the
// frame, so the fetches every 200 ms read "Waiting" until then, and the next one the level.
void TestCmdDebug::queryAgainstTheSimulatedGateway()
{
    Bench b;
    b.f.line->gateway(3)->gear(6)->setActualLevel(0xC8);
    b.f.line->gateway(3)->setDebugResultDelayMs(500);
    b.debug.setKind(DaliCmdDebug::Kind::QueryData);
    b.debug.setFields({QStringLiteral("00"), QStringLiteral("0D"), QStringLiteral("A0"), QStringLiteral("00")});
    QVERIFY(b.debug.send());
    // At 350 ms only the 200 ms fetch has run, and it read "Waiting".
    b.run(350);
    QCOMPARE(b.debug.result(), QStringLiteral("Waiting"));
    QVERIFY(b.debug.isPolling());
    b.run(1000);
    QCOMPARE(b.debug.result(), QStringLiteral("C8"));
    QVERIFY(!b.debug.isPolling());
    const QStringList sent = b.sentHex();
    // This request ends in 82, where the QueryData row with the device type enabled gives C2.
    QCOMPARE(sent.first(), QStringLiteral("0350506200030600000DA00082"));
    // The result is ready at 500 ms, so the fetches at 200 and 400 ms read "Waiting" and the one
    // at 600 ms reads the level: three identical fetch frames, then no more.
    QCOMPARE(sent.mid(1), QStringList(3, QStringLiteral("034350680001")));
    // Each fetch logs one line. mid(1) skips the line logged by the send.
    QCOMPARE(b.f.log.lines().mid(1), QStringList(3, QStringLiteral("M3 Query result ...  OK. \r\n")));

    // Nobody at short address 9.
    b.debug.setFields({QStringLiteral("00"), QStringLiteral("13"), QStringLiteral("A0"), QStringLiteral("00")});
    QVERIFY(b.debug.send());
    // A new send clears the previous result at once, before any answer arrives.
    QCOMPARE(b.debug.result(), QString());
    b.run(1000);
    // 0x13 is 9 × 2 + 1, just as 0x0D for gear 6 is 6 × 2 + 1.
    QCOMPARE(b.debug.result(), QStringLiteral("No Response"));
}

void TestCmdDebug::controlCommandFetchesNothing()
{
    Bench b;
    // RECALL MAX LEVEL to gear 6.
    b.debug.setFields({QStringLiteral("00"), QStringLiteral("0D"), QStringLiteral("05"), QStringLiteral("00")});
    QVERIFY(b.debug.send());
    // The kind is left at its default, Control, so two seconds of ticks still write only the one
    // frame and never poll.
    b.run(2000);
    QCOMPARE(b.f.written().size(), 1);
    QVERIFY(!b.debug.isPolling());
    QCOMPARE(int(b.f.line->gateway(3)->gear(6)->actualLevel()), 254);
}

void TestCmdDebug::waitingThenResult()
{
    Bench b;
    b.debug.setKind(DaliCmdDebug::Kind::QueryYesNo);
    // Answers are handed straight to onAnswer with no ticks, so only the scripted frames reach the
    // debugger.
    QVERIFY(b.debug.send());
    b.debug.onAnswer(DaliCmdDebug::ResultTag, Frame::parse(DeviceFixture::frame("0343020700")));
    QCOMPARE(b.debug.result(), QStringLiteral("Waiting"));
    QVERIFY(b.debug.isPolling());
    b.debug.onAnswer(DaliCmdDebug::ResultTag, Frame::parse(DeviceFixture::frame("034302A53C")));
    // The result is the answer's last byte, 3C.
    QCOMPARE(b.debug.result(), QStringLiteral("3C"));
    QVERIFY(!b.debug.isPolling());
}

void TestCmdDebug::failedAnswers_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("stillPolling");
    // The first byte 04 instead of 03 marks an answer that did not come from the debugger's
    // gateway, and polling goes on.
    QTest::newRow("result from gateway 4") << int(DaliCmdDebug::ResultTag) << QByteArray("044302A53C") << true;
    // A tag other than ResultTag also fails but leaves the poll running. Only the exception answer
    // ends it.
    QTest::newRow("another tag") << 99 << QByteArray("034302A53C") << true;
    // Its checksum sits where a result has its status byte: no result is read from it.
    QTest::newRow("exception answer") << int(DaliCmdDebug::ResultTag) << QByteArray("03C306") << false;
}

void TestCmdDebug::failedAnswers()
{
    QFETCH(int, tag);
    QFETCH(QByteArray, answer);
    QFETCH(bool, stillPolling);
    Bench b;
    b.debug.setKind(DaliCmdDebug::Kind::QueryData);
    QVERIFY(b.debug.send());
    // The log is cleared after the send, so the only line left is the one the answer writes.
    b.f.log.clear();
    b.debug.onAnswer(tag, Frame::parse(DeviceFixture::frame(answer.constData())));
    QCOMPARE(b.f.log.lines(), QStringList{"Response failure.\r\n"});
    QCOMPARE(b.debug.result(), QString());
    QCOMPARE(b.debug.isPolling(), stillPolling);
}

// The test runs without a GUI application.
LUMARO_TEST_GUILESS_MAIN(TestCmdDebug)
#include "tst_cmddebug.moc"
