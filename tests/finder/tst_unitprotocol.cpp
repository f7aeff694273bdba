// The finder's datagrams and their handling, without a window: discovery answers and which of
// them are listed, the set-parameters request byte by byte, the upgrade datagrams and the checks
// of their answers, and the settings files Tessaro reads.
#include "crc16modbus.h"
#include "finderfiles.h"
#include "findertestsupport.h"
#include "setparametersrequest.h"
#include "testfiles.h"
#include "unitfinder.h"
#include "upgradedatagram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using findertest::CountingPrescan;
using findertest::RecordingPort;
using findertest::ScriptedPrompter;
namespace ud = tessaro::upgradedatagram;

// Declares both enums as meta-types so that QTest's data columns and QFETCH can hold them.
Q_DECLARE_METATYPE(tessaro::upgradedatagram::Step)
Q_DECLARE_METATYPE(tessaro::upgradedatagram::AnswerError)

namespace {

// A discovery answer of unit-like values: MAC 00 1A 2B 3C 4D 5E, version 7, software IP
// 192.168.1.100, Modbus ID 258, IP 192.168.1.20, port 8000, gateway 192.168.1.1, type 0x80,
// the name given, mask 255.255.255.0, four unused bytes.
QByteArray answer(const QByteArray &name = QByteArrayLiteral("Hall"))
{
    // Two-byte numbers come low byte first: 02 01 is Modbus ID 258 and 40 1F is port 8000. The
    // four addresses stay in network order.
    QByteArray a = QByteArray::fromHex("001A2B3C4D5E" "07" "C0A80164" "0201" "C0A80114" "401F" "C0A80101" "80");
    // Cuts the name to 16 bytes before padding, so a longer name cannot push the mask out of
    // place.
    a += name.left(16).leftJustified(16, '\0');
    a += QByteArray::fromHex("FFFFFF00" "00000000");
    return a;
}

// Replaces the MAC's last byte, which makes the answer count as a different unit.
QByteArray withMac(QByteArray a, char last)
{
    a[5] = last;
    return a;
}

}  // namespace

class TestUnitProtocol : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void discoveryRequest();
    void answerSizes_data();
    void answerSizes();
    void answerFields();
    void names_data();
    void names();
    void answersIgnored_data();
    void answersIgnored();
    void modelNames_data();
    void modelNames();

    void setRequestBytes();
    void setRequestNameField_data();
    void setRequestNameField();

    void upgradeDatagrams_data();
    void upgradeDatagrams();
    void upgradeAnswers_data();
    void upgradeAnswers();

    void languageKey_data();
    void languageKey();

private:
    // A new finder on the shared fakes, made fresh in each test after init has reset them.
    std::unique_ptr<UnitFinder> finder();

    QTemporaryDir m_dir;
    std::unique_ptr<FinderFiles> m_files;
    RecordingPort m_port;
    ScriptedPrompter m_prompter;
    CountingPrescan m_prescan;
};

void TestUnitProtocol::init()
{
    // Everything below writes into this directory.
    QVERIFY(m_dir.isValid());
    QVERIFY(writeAll(m_dir.filePath(QStringLiteral("DeviceType.ini")),
                     "[DEV-80]\r\nMODEL=ARVO-LN-A\r\n[DEV-79]\r\nMODEL=ARVO-LN-BA\r\n"));
    m_files = std::make_unique<FinderFiles>(m_dir.path());
    m_port = RecordingPort();
    m_prompter = ScriptedPrompter();
    m_prescan = CountingPrescan();
}

std::unique_ptr<UnitFinder> TestUnitProtocol::finder()
{
    return std::make_unique<UnitFinder>(m_port, m_prompter, m_prescan, *m_files);
}

void TestUnitProtocol::discoveryRequest()
{
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    QCOMPARE(m_port.sent.size(), 1);
    // The discovery datagram is these 40 bytes, sent to the broadcast address on port 1500.
    QCOMPARE(m_port.sent[0].bytes, QByteArray("daligateway01234567890123456789brimtavex"));
    QCOMPARE(m_port.sent[0].address, kLimitedBroadcast);
    QCOMPARE(m_port.sent[0].port, quint16(1500));
    QCOMPARE(m_prescan.runs, 1);
    // lastRequest records the kind of request sent last. answersIgnored shows that answers are
    // listed only while it is a discovery.
    QCOMPARE(f->lastRequest(), RequestKind::Discovery);
    // The extended form the window never offers: the same 40 bytes and 70 zero bytes.
    f->scan(kLimitedBroadcast, true);
    QCOMPARE(m_port.sent[1].bytes, QByteArray("daligateway01234567890123456789brimtavex") + QByteArray(70, '\0'));
}

void TestUnitProtocol::answerSizes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("listed");
    // 48 bytes is the shortest answer that is listed.
    QTest::newRow("48 bytes: listed") << answer() << 1;
    QTest::newRow("47 bytes: dropped") << answer().left(47) << 0;
    QTest::newRow("0 bytes: dropped") << QByteArray() << 0;
    QTest::newRow("60 bytes: listed, the rest ignored") << answer() + QByteArray(12, '\x55') << 1;
    // Any bytes past 48 are ignored, however many there are.
    QTest::newRow("1000 bytes: listed") << answer() + QByteArray(952, '\x55') << 1;
}

void TestUnitProtocol::answerSizes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, listed);
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    m_port.deliver(bytes);
    QCOMPARE(f->count(), listed);
}

void TestUnitProtocol::answerFields()
{
    const auto f = finder();
    QList<int> added;
    // unitAdded carries the row each new unit went to: 0 for the first and 1 for the second.
    connect(f.get(), &UnitFinder::unitAdded, this, [&](int row) { added << row; });
    f->scan(kLimitedBroadcast);
    m_port.deliver(answer());
    m_port.deliver(withMac(answer(), '\x5F'));
    QCOMPARE(added, (QList<int>{0, 1}));
    // Traced from answer(): 02 01 gives 258, the version byte 07 gives "7", type 80 is shown as
    // uppercase hex "80", and [DEV-80] gives the model.
    QCOMPARE(f->rowTexts(0), (QStringList{QStringLiteral("Hall"), QStringLiteral("001A2B3C4D5E"),
                                          QStringLiteral("192.168.1.20"), QStringLiteral("8000"),
                                          QStringLiteral("192.168.1.100"), QStringLiteral("258"),
                                          QStringLiteral("192.168.1.1"), QStringLiteral("255.255.255.0"),
                                          QStringLiteral("80"), QStringLiteral("7"), QStringLiteral("ARVO-LN-A")}));
    QCOMPARE(f->text(1, UnitFinder::Mac), QStringLiteral("001A2B3C4D5F"));
}

void TestUnitProtocol::names_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no zero byte: all 16 characters") << QByteArray("ABCDEFGHIJKLMNOP") << QStringLiteral("ABCDEFGHIJKLMNOP");
    // The name stops at the first zero byte, so "junk" is never shown.
    QTest::newRow("text up to the first zero byte") << QByteArray("Hall\0junk", 9) << QStringLiteral("Hall");
    QTest::newRow("empty") << QByteArray() << QString();
    // The name bytes are decoded as GBK.
    QTest::newRow("GBK bytes of a Chinese name") << QByteArray::fromHex("BBE1D2E9CAD2") << QStringLiteral("会议室");
}

void TestUnitProtocol::names()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, shown);
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    m_port.deliver(answer(field));
    QCOMPARE(f->count(), 1);
    QCOMPARE(f->text(0, UnitFinder::NetName), shown);
}

void TestUnitProtocol::answersIgnored_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("sourcePort");
    QTest::addColumn<int>("listed");
    QTest::newRow("after a scan, from port 1500: listed") << "scan" << 1500 << 1;
    QTest::newRow("from port 1501") << "scan" << 1501 << 0;
    QTest::newRow("from port 15000") << "scan" << 15000 << 0;
    // An answer with no request sent before it is not listed.
    QTest::newRow("without a request") << "" << 1500 << 0;
    QTest::newRow("after a set request") << "scan, set" << 1500 << 0;
    QTest::newRow("after an upgrade datagram") << "scan, upgrade" << 1500 << 0;
}

void TestUnitProtocol::answersIgnored()
{
    QFETCH(QString, before);
    QFETCH(int, sourcePort);
    QFETCH(int, listed);
    const auto f = finder();
    QByteArrayList toUpgrade;
    // Answers that arrive after an upgrade datagram go to this sink instead of the list.
    f->setUpgradeSink([&](QByteArrayView b) { toUpgrade << b.toByteArray(); });
    if (before.startsWith(QLatin1String("scan"))) {
        f->scan(kLimitedBroadcast);
        // One unit (MAC …01) is listed first, so the set has a row 0. The answer delivered later
        // has MAC …5E and would be a new row if it were taken.
        m_port.deliver(withMac(answer(), '\x01'));
    }
    const int already = f->count();
    if (before.endsWith(QLatin1String("set"))) {
        UnitFinder::Settings s{QStringLiteral("Hall"), QStringLiteral("192.168.1.21"), 8000, QStringLiteral("192.168.1.1"),
                               QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.100"), 1, false, QString()};
        // After the set, lastRequest is SetParameters, so the answer delivered next is not listed.
        QCOMPARE(f->setParameters(0, s), UnitFinder::SetOutcome::Sent);
    }
    if (before.endsWith(QLatin1String("upgrade")))
        QVERIFY(f->sendUpgrade(ud::reset(), findertest::kUnitAddress));
    m_port.deliver(answer(), quint16(sourcePort));
    // Counts only the rows added by the last answer.
    QCOMPARE(f->count() - already, listed);
    // The answer after an upgrade datagram went to the upgrade window instead.
    QCOMPARE(toUpgrade.size(), before.endsWith(QLatin1String("upgrade")) ? 1 : 0);
}

void TestUnitProtocol::modelNames_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("model");
    QTest::newRow("80: its MODEL") << QByteArray("\x80") << QStringLiteral("ARVO-LN-A");
    QTest::newRow("79: its MODEL") << QByteArray("\x79") << QStringLiteral("ARVO-LN-BA");
    QTest::newRow("78: no section") << QByteArray("\x78") << QStringLiteral("unknown-MODEL");
}

void TestUnitProtocol::modelNames()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, model);
    QByteArray a = answer();
    // Byte 23 is the type byte.
    a[23] = type[0];
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    m_port.deliver(a);
    // The Type column shows the byte as two uppercase hex digits.
    QCOMPARE(f->text(0, UnitFinder::Type), QString::fromLatin1(type.toHex().toUpper()));
    // A type with no [DEV-xx] section in DeviceType.ini gets the text "unknown-MODEL".
    QCOMPARE(f->text(0, UnitFinder::Model), model);
}

void TestUnitProtocol::setRequestBytes()
{
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    m_port.deliver(answer());
    const UnitFinder::Settings s{QStringLiteral("Hall"), QStringLiteral("192.168.1.20"), 8000,
                                 QStringLiteral("192.168.1.1"), QStringLiteral("255.255.255.0"),
                                 QStringLiteral("192.168.1.100"), 258, false, QString()};
    QCOMPARE(f->setParameters(0, s), UnitFinder::SetOutcome::Sent);
    QCOMPARE(m_port.sent.size(), 2);
    const QByteArray expected = QByteArray::fromHex(
        "65" "001A2B3C4D5E" "00"      // function, the unit's MAC, no MAC change
        "6401A8C0" "0201"             // software IP 192.168.1.100 reversed, Modbus ID 258
        "1401A8C0" "401F"             // IP 192.168.1.20 reversed, port 8000
        "0101A8C0" "00"               // gateway 192.168.1.1 reversed
        "48616C6C000000000000000000000000"   // "Hall", zero-padded
        "00FFFFFF");                  // mask 255.255.255.0 reversed
    // Checks the expected bytes themselves: 45, the same size settingWindow checks.
    QCOMPARE(expected.size(), 45);
    QCOMPARE(m_port.sent[1].bytes.toHex(' '), expected.toHex(' '));
    // The set request is broadcast on port 1500, like the scan.
    QCOMPARE(m_port.sent[1].address, kLimitedBroadcast);
    QCOMPARE(m_port.sent[1].port, quint16(1500));
    QCOMPARE(f->lastRequest(), RequestKind::SetParameters);
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Settings , wait two seconds , then scan again, to confirm whether successfully.")});
}

void TestUnitProtocol::setRequestNameField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("16 characters") << QStringLiteral("ABCDEFGHIJKLMNOP") << QByteArray("ABCDEFGHIJKLMNOP");
    QTest::newRow("17 characters: 16 taken") << QStringLiteral("ABCDEFGHIJKLMNOPQ") << QByteArray("ABCDEFGHIJKLMNOP");
    // The three characters take 6 GBK bytes, padded with zero bytes to 16.
    QTest::newRow("Chinese in GBK") << QStringLiteral("会议室") << QByteArray::fromHex("BBE1D2E9CAD2").leftJustified(16, '\0');
    // Fifteen bytes of ASCII leave room for one byte: a two-byte character is left out whole.
    QTest::newRow("no half character at the end")
        << QStringLiteral("ABCDEFGHIJKLMNO会") << QByteArray("ABCDEFGHIJKLMNO\0", 16);
}

void TestUnitProtocol::setRequestNameField()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    const auto f = finder();
    f->scan(kLimitedBroadcast);
    m_port.deliver(answer());
    const UnitFinder::Settings s{name, QStringLiteral("192.168.1.20"), 8000, QStringLiteral("192.168.1.1"),
                                 QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.100"), 1, false, QString()};
    QCOMPARE(f->setParameters(0, s), UnitFinder::SetOutcome::Sent);
    // The name field is bytes 25–40 of the set request.
    QCOMPARE(m_port.sent.last().bytes.mid(25, 16).toHex(' '), field.toHex(' '));
}

void TestUnitProtocol::upgradeDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("expected");
    // CRC-16/MODBUS of 30 04 80 00 04 00 is 0x2BDF, of 33 01 00 0x5F80: high byte first.
    QTest::newRow("start, 1024 bytes, model 80: 30 04 80 00 04 00 2B DF")
        << ud::start(0x80, 1024) << QByteArray::fromHex("300480000400" "2BDF");
    // One byte follows, a 00.
    QTest::newRow("reset: 33 01 00 5F 80") << ud::reset() << QByteArray::fromHex("3301005F80");
    const QByteArray block = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
    // The count 0x23 is 35: three offset bytes (00 00 20, which is 32) plus the 32 data bytes.
    const QByteArray blockHead = QByteArray::fromHex("3123000020") + block;
    const quint16 blockCrc = lumaro::crc16Modbus(blockHead);
    QTest::newRow("block at 32: 31 23 00 00 20, 32 bytes, CRC")
        << ud::block(32, block) << blockHead + char(blockCrc >> 8) + char(blockCrc & 0xFF);
    // The count is 5: the size 00 00 40 (64) and the checksum 12 AB.
    const QByteArray checkHead = QByteArray::fromHex("320500004012AB");
    const quint16 checkCrc = lumaro::crc16Modbus(checkHead);
    QTest::newRow("check of 64 bytes, file checksum 12AB")
        << ud::check(64, 0x12AB) << checkHead + char(checkCrc >> 8) + char(checkCrc & 0xFF);
}

void TestUnitProtocol::upgradeDatagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, expected);
    QCOMPARE(datagram.toHex(' '), expected.toHex(' '));
}

void TestUnitProtocol::upgradeAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<ud::Step>("step");
    QTest::addColumn<ud::AnswerError>("error");
    // withCrc appends the CRC of the given bytes, so each answer in this table starts out correct.
    auto crc = [](const char *hex) { return ud::withCrc(QByteArray::fromHex(hex)); };
    QTest::newRow("30 01 59: start accepted") << crc("300159") << ud::Step::Start << ud::AnswerError::None;
    QTest::newRow("31 04 59 00 00 20: block accepted") << crc("310459000020") << ud::Step::Block << ud::AnswerError::None;
    QTest::newRow("32 01 59: check accepted") << crc("320159") << ud::Step::Check << ud::AnswerError::None;
    QTest::newRow("33 01 59: reset accepted") << crc("330159") << ud::Step::Reset << ud::AnswerError::None;
    // The same block answer with 4E where an accepted one has 59: NotAccepted.
    QTest::newRow("31 04 4E: block refused") << crc("31044E000020") << ud::Step::Block << ud::AnswerError::NotAccepted;
    // A start answer needs count 1. Count 2 with a trailing 00 is refused, though its CRC is
    // right.
    QTest::newRow("30 02 59: wrong count") << crc("30025900") << ud::Step::Start << ud::AnswerError::NotAccepted;
    QTest::newRow("31 01 59: a block answer needs count 4") << crc("310159") << ud::Step::Block << ud::AnswerError::NotAccepted;
    // A correct start answer is still refused while a block is the step waiting for its answer.
    QTest::newRow("30 01 59 while a block waits") << crc("300159") << ud::Step::Block << ud::AnswerError::OtherStep;
    QByteArray swapped = crc("300159");   // 30 01 59 and its CRC low byte first
    // In this five-byte answer, bytes 3 and 4 are the CRC.
    std::swap(swapped[3], swapped[4]);
    QTest::newRow("30 01 59 with its CRC low byte first") << swapped << ud::Step::Start << ud::AnswerError::BadCrc;
    QByteArray damaged = crc("310459000020");
    // A byte is altered after the CRC was computed, so the CRC no longer matches.
    damaged[4] = 0x21;
    QTest::newRow("a block answer with a damaged byte") << damaged << ud::Step::Block << ud::AnswerError::BadCrc;
    QTest::newRow("30 01 59 without its CRC") << QByteArray::fromHex("300159") << ud::Step::Start << ud::AnswerError::TooShort;
    // Four bytes count as too short, like three bytes and like none.
    QTest::newRow("four bytes") << QByteArray::fromHex("30015900") << ud::Step::Start << ud::AnswerError::TooShort;
    QTest::newRow("nothing") << QByteArray() << ud::Step::Reset << ud::AnswerError::TooShort;
}

void TestUnitProtocol::upgradeAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(ud::Step, step);
    QFETCH(ud::AnswerError, error);
    QCOMPARE(ud::checkAnswer(answer, step), error);
}

void TestUnitProtocol::languageKey_data()
{
    QTest::addColumn<QByteArray>("softset");   // "-" for no file
    QTest::addColumn<bool>("chinese");
    QTest::newRow("LANGUAGE=1") << QByteArray("[SOFTWARE]\r\nLANGUAGE=1\r\n") << true;
    QTest::newRow("LANGUAGE=0") << QByteArray("[SOFTWARE]\r\nLANGUAGE=0\r\n") << false;
    QTest::newRow("no file") << QByteArray("-") << false;
    QTest::newRow("LANGUAGE=2: English") << QByteArray("[SOFTWARE]\r\nLANGUAGE=2\r\n") << false;
    // Blanks around the key and the value are ignored, and so is a ";" comment after the value.
    QTest::newRow("blanks and a comment") << QByteArray("[SOFTWARE]\r\n  LANGUAGE = 1 ; Chinese\r\n") << true;
    QTest::newRow("last line without a line end") << QByteArray("[SOFTWARE]\r\nLANGUAGE=1") << true;
    QTest::newRow("another section") << QByteArray("[B0]\r\nLANGUAGE=1\r\n") << false;
    // The key is matched case-sensitively: lowercase "language" is not read, so the result stays
    // English.
    QTest::newRow("language (case matters)") << QByteArray("[SOFTWARE]\r\nlanguage=1\r\n") << false;
    QTest::newRow("a later line wins") << QByteArray("[SOFTWARE]\r\nLANGUAGE=1\r\nLANGUAGE=0\r\n") << false;
    // A file starting with a UTF-16 byte-order mark is not read as the key, so the result is
    // English.
    QTest::newRow("saved as UTF-16") << QByteArray("\xFF\xFE[\0S\0", 6) << false;
}

void TestUnitProtocol::languageKey()
{
    QFETCH(QByteArray, softset);
    QFETCH(bool, chinese);
    QTemporaryDir dir;
    // "-" writes no softset.ini at all.
    if (softset != "-")
        QVERIFY(writeAll(QDir(dir.path()).filePath(QStringLiteral("softset.ini")), softset));
    // A new FinderFiles reads softset.ini from the fresh directory. Only LANGUAGE=1 in [SOFTWARE],
    // as the last such line, gives Chinese.
    QCOMPARE(FinderFiles(dir.path()).chinese(), chinese);
}

TESSARO_TEST_GUILESS_MAIN(TestUnitProtocol)
#include "tst_unitprotocol.moc"
