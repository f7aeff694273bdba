// unit-sim's units without sockets: the units file, the discovery answer (read back with
// Tessaro's own reader, so that the two sides agree), the set request and the unit's checks of an
// upgrade.
#include "crc16modbus.h"
#include "simunit.h"
#include "unitfile.h"
#include "unitrecord.h"
#include "upgradescrambling.h"

#include <QTest>

using namespace lumaro::unitsim;

namespace {

// Every address is on loopback; `modbusId` 258 needs both of its bytes, so the round trip checks
// the full 16 bits.
UnitParameters hall()
{
    UnitParameters p;
    p.label = QStringLiteral("Hall");
    p.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    p.version = 3;
    parseAddress(QStringLiteral("127.0.0.100"), &p.softwareIp);
    p.modbusId = 258;
    parseAddress(QStringLiteral("127.0.0.20"), &p.ip);
    p.port = 8000;
    parseAddress(QStringLiteral("127.0.0.1"), &p.gateway);
    p.type = 0x80;
    p.name = "Hall";
    parseAddress(QStringLiteral("255.0.0.0"), &p.mask);
    return p;
}

// The CRC-16/Modbus is appended high byte first, the order every expected answer in `upgrade_data`
// is rebuilt with.
QByteArray withCrc(QByteArray b)
{
    const quint16 crc = lumaro::crc16Modbus(b);
    b.append(char(crc >> 8));
    b.append(char(crc & 0xFF));
    return b;
}

// A set request as Tessaro builds it: addresses last octet first.
QByteArray setRequest(const char *macHex, quint8 flag, const char *ipReversedHex)
{
    QByteArray r = QByteArray::fromHex("65") + QByteArray::fromHex(macHex) + char(flag);
    r += QByteArray::fromHex("6400007F" "0300") + QByteArray::fromHex(ipReversedHex) + QByteArray::fromHex("401F" "0100007F" "00");
    // Pads with zero bytes to 16; a longer name would not be cut, because `leftJustified` does not
    // truncate by default.
    r += QByteArray("Office").leftJustified(16, '\0');
    r += QByteArray::fromHex("000000FF");
    return r;
}

QByteArray image(int size)
{
    // Every byte is written in the loop, so the uninitialized start is never read.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 5 + 1);
    return b;
}

QByteArray start(quint8 model, int size)
{
    // Model, a zero byte, then the size in two bytes high first; a size above 0xFFFF would not
    // fit.
    return withCrc(QByteArray::fromHex("3004") + char(model) + char(0) + char(size >> 8) + char(size & 0xFF));
}

QByteArray block(const QByteArray &plain, int offset, quint8 model = 0x80)
{
    // The offset goes as a zero byte plus two bytes; the 32 plain bytes are scrambled with the
    // model and offset, and `mid` gives fewer bytes at the end of the image.
    return withCrc(QByteArray::fromHex("3123") + char(0) + char(offset >> 8) + char(offset & 0xFF)
                   + lumaro::scrambledUpgradeBlock(plain.mid(offset, 32), model, quint32(offset)));
}

QByteArray check(int size, quint16 crc)
{
    // Size and CRC both high byte first, after a zero byte, like `start`.
    return withCrc(QByteArray::fromHex("3205") + char(0) + char(size >> 8) + char(size & 0xFF) + char(crc >> 8) + char(crc & 0xFF));
}

}  // namespace

class TestUnitSim : public QObject
{
    Q_OBJECT
private slots:
    void demoUnits();
    void unitFiles_data();
    void unitFiles();
    void discoveryAnswerReadsBack();
    void discoveryRequests_data();
    void discoveryRequests();
    void setRequests_data();
    void setRequests();
    void upgrade_data();
    void upgrade();
};

void TestUnitSim::demoUnits()
{
    const UnitFile demo = UnitFile::demo();
    QVERIFY2(demo.isValid(), qPrintable(demo.error()));
    QVERIFY2(demo.warnings().isEmpty(), qPrintable(demo.warnings().join(u'\n')));
    // Three demo units, each required to sit on a loopback address so the simulator never answers
    // for a real network.
    QCOMPARE(demo.units().size(), 3);
    for (const UnitParameters &u : demo.units())
        QVERIFY(isLoopback(u.ip));
    // A non-ASCII name has to read back through `nameText` unchanged.
    QCOMPARE(nameText(demo.units()[2].name), QStringLiteral("会议室"));
}

void TestUnitSim::unitFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("warning");   // a piece of the one warning; empty: none
    const QByteArray unit = "[A]\nMAC=001A2B3C4D01\nIP=127.0.0.11\n";
    QTest::newRow("one unit, LF line ends") << unit << 1 << "";
    // Dashes in the MAC, a comment line, a comment after a value and CR LF line ends must all be
    // read as in the plain row.
    QTest::newRow("CR LF and a comment") << QByteArray("; units\r\n[A]\r\nMAC=00-1A-2B-3C-4D-01 ; dashes\r\nIP=127.0.0.11\r\n") << 1 << "";
    // A unit whose IP is not on loopback is dropped whole, not just warned about.
    QTest::newRow("IP on a real network: refused")
        << QByteArray("[A]\nMAC=001A2B3C4D01\nIP=192.168.1.20\n") << 0 << "not a loopback address";
    QTest::newRow("no MAC: skipped") << QByteArray("[A]\nIP=127.0.0.11\n") << 0 << "needs a MAC";
    QTest::newRow("second unit on the same IP: skipped")
        << unit + "[B]\nMAC=001A2B3C4D02\nIP=127.0.0.11\n" << 1 << "taken by another unit";
    // VERSION is a byte, so 300 is refused and the default stays.
    QTest::newRow("VERSION=300: default kept") << unit + "VERSION=300\n" << 1 << "bad value for VERSION";
    QTest::newRow("unknown key") << unit + "COLOUR=red\n" << 1 << "unknown key COLOUR";
    // The name field holds 16 bytes, so the 17th is dropped with a warning.
    QTest::newRow("NAME of 17 bytes: cut") << unit + "NAME=ABCDEFGHIJKLMNOPQ\n" << 1 << "NAME cut to 16 bytes";
}

void TestUnitSim::unitFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(int, units);
    QFETCH(QString, warning);
    const UnitFile file = UnitFile::fromText(text, QStringLiteral("units.ini"));
    QCOMPARE(file.units().size(), units);
    // A file is valid exactly when it yields at least one unit.
    QCOMPARE(file.isValid(), units > 0);
    if (warning.isEmpty()) {
        QVERIFY2(file.warnings().isEmpty(), qPrintable(file.warnings().join(u'\n')));
    } else {
        QVERIFY(!file.warnings().isEmpty());
        // The expected piece may appear in any of the warnings, so they are joined before
        // searching.
        QVERIFY2(file.warnings().join(u'\n').contains(warning), qPrintable(file.warnings().join(u'\n')));
    }
}

void TestUnitSim::discoveryAnswerReadsBack()
{
    // 48 bytes, parsed with Tessaro's own `UnitRecord`; each field must come back equal to
    // `hall()`.
    const QByteArray answer = SimUnit(hall()).discoveryAnswer();
    QCOMPARE(answer.size(), 48);
    tessaro::UnitRecord unit;
    QCOMPARE(tessaro::UnitRecord::parse(answer, &unit), tessaro::UnitRecord::Error::None);
    QCOMPARE(tessaro::macText(unit.mac), QStringLiteral("001A2B3C4D5E"));
    QCOMPARE(unit.version, quint8(3));
    QCOMPARE(tessaro::dotted(unit.softwareIp), QStringLiteral("127.0.0.100"));
    QCOMPARE(unit.modbusId, quint16(258));
    QCOMPARE(tessaro::dotted(unit.ip), QStringLiteral("127.0.0.20"));
    QCOMPARE(unit.port, quint16(8000));
    QCOMPARE(tessaro::dotted(unit.gateway), QStringLiteral("127.0.0.1"));
    QCOMPARE(unit.type, quint8(0x80));
    QCOMPARE(unit.name, QByteArray("Hall"));
    QCOMPARE(tessaro::dotted(unit.mask), QStringLiteral("255.0.0.0"));
}

void TestUnitSim::discoveryRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("answered");
    // The fixed 40-byte text; a request counts only if it matches exactly.
    const QByteArray text("daligateway01234567890123456789brimtavex");
    QTest::newRow("the 40 bytes") << text << true;
    // The 110-byte form is the same text followed by 70 zero bytes.
    QTest::newRow("the 110-byte form") << text + QByteArray(70, '\0') << true;
    QTest::newRow("39 bytes") << text.left(39) << false;
    QTest::newRow("one letter changed") << QByteArray(text).replace(0, 1, "D") << false;
    // 110 bytes whose last padding byte is not zero is not a discovery.
    QTest::newRow("110 bytes, not all zero") << text + QByteArray(69, '\0') + 'x' << false;
}

void TestUnitSim::discoveryRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, answered);
    QCOMPARE(SimUnit::isDiscovery(request), answered);
}

void TestUnitSim::setRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("toUnit");   // sent to the unit's own address
    QTest::addColumn<int>("result");    // SimUnit::SetResult
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mac");
    const int applied = int(SimUnit::SetResult::Applied);
    const int notForUnit = int(SimUnit::SetResult::NotForUnit);
    const int refused = int(SimUnit::SetResult::Refused);
    QTest::newRow("its MAC, at the scan address: applied")
        << setRequest("001A2B3C4D5E", 0x00, "1E00007F") << false << applied << "127.0.0.30" << "001A2B3C4D5E";
    QTest::newRow("another MAC: not for it")
        << setRequest("001A2B3C4D5F", 0x00, "1E00007F") << false << notForUnit << "127.0.0.20" << "001A2B3C4D5E";
    // With flag 0x5A and a new MAC, the change applies only when the request came to the unit's
    // own address.
    QTest::newRow("new MAC at its own address: applied")
        << setRequest("0A0B0C0D0E0F", 0x5A, "1E00007F") << true << applied << "127.0.0.30" << "0A0B0C0D0E0F";
    QTest::newRow("new MAC at the scan address: not for it")
        << setRequest("0A0B0C0D0E0F", 0x5A, "1E00007F") << false << notForUnit << "127.0.0.20" << "001A2B3C4D5E";
    QTest::newRow("IP 192.168.1.20: refused")
        << setRequest("001A2B3C4D5E", 0x00, "1401A8C0") << false << refused << "127.0.0.20" << "001A2B3C4D5E";
    QTest::newRow("IP of another unit: refused")
        << setRequest("001A2B3C4D5E", 0x00, "2100007F") << false << refused << "127.0.0.20" << "001A2B3C4D5E";
}

void TestUnitSim::setRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, toUnit);
    QFETCH(int, result);
    QFETCH(QString, ip);
    QFETCH(QString, mac);
    QVERIFY(SimUnit::isSetRequest(request));
    // One byte short of the 45-byte request is not taken as a set request.
    QVERIFY(!SimUnit::isSetRequest(request.left(44)));
    SimUnit unit(hall());
    Address other = 0;
    parseAddress(QStringLiteral("127.0.0.33"), &other);
    const SimUnit::SetOutcome outcome = unit.applySet(request, toUnit, [other](Address a) { return a == other; });
    QCOMPARE(int(outcome.result), result);
    QCOMPARE(dottedText(unit.parameters().ip), ip);
    QCOMPARE(macString(unit.parameters().mac), mac);
    // An applied set takes port, Modbus id, name, mask and software IP from the request as well as
    // the IP.
    if (outcome.result == SimUnit::SetResult::Applied) {
        QCOMPARE(unit.parameters().port, quint16(8000));
        QCOMPARE(unit.parameters().modbusId, quint16(3));
        QCOMPARE(unit.parameters().name, QByteArray("Office"));
        QCOMPARE(dottedText(unit.parameters().mask), QStringLiteral("255.0.0.0"));
        QCOMPARE(dottedText(unit.parameters().softwareIp), QStringLiteral("127.0.0.100"));
    }
}

void TestUnitSim::upgrade_data()
{
    // Datagrams in order, and each one's expected answer in hex before its CRC ("" = none).
    QTest::addColumn<QByteArrayList>("datagrams");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<int>("versionAfterRestart");
    // 64 plain bytes, sent as two 32-byte blocks; `crc` is the value a correct check names.
    const QByteArray plain = image(64);
    const quint16 crc = lumaro::crc16Modbus(plain);
    QByteArray damaged = block(plain, 32);
    // The datagram's CRC was computed before this flip, so it no longer matches and the unit gives
    // no answer; the same block then arrives intact.
    damaged[10] = char(damaged[10] ^ 0x40);

    QTest::newRow("start, two blocks, check, reset: the new version")
        << QByteArrayList{start(0x80, 64), block(plain, 0), block(plain, 32), check(64, crc), withCrc(QByteArray::fromHex("330100"))}
        << QByteArrayList{"300159", "310459000000", "310459000020", "320159", "330159"} << 4;
    QTest::newRow("an image for model 79: refused")
        << QByteArrayList{start(0x79, 64)} << QByteArrayList{"30014e"} << 3;
    QTest::newRow("a block before the start: refused")
        << QByteArrayList{block(plain, 0)} << QByteArrayList{"31044e000000"} << 3;
    QTest::newRow("a block with a damaged byte: no answer, then sent again")
        << QByteArrayList{start(0x80, 64), block(plain, 0), damaged, block(plain, 32), check(64, crc)}
        << QByteArrayList{"300159", "310459000000", "", "310459000020", "320159"} << 4;
    QTest::newRow("check with a block missing: refused, the old firmware stays")
        << QByteArrayList{start(0x80, 64), block(plain, 0), check(64, crc), withCrc(QByteArray::fromHex("330100"))}
        << QByteArrayList{"300159", "310459000000", "32014e", "330159"} << 3;
    QTest::newRow("check against another checksum: refused")
        << QByteArrayList{start(0x80, 64), block(plain, 0), block(plain, 32), check(64, quint16(crc ^ 1))}
        << QByteArrayList{"300159", "310459000000", "310459000020", "32014e"} << 3;
    QTest::newRow("a block beyond the image: refused")
        << QByteArrayList{start(0x80, 32), block(plain, 32)} << QByteArrayList{"300159", "31044e000020"} << 3;
}

void TestUnitSim::upgrade()
{
    QFETCH(QByteArrayList, datagrams);
    QFETCH(QByteArrayList, answers);
    QFETCH(int, versionAfterRestart);
    SimUnit unit(hall());
    for (int i = 0; i < datagrams.size(); ++i) {
        // Every datagram must be recognized as an upgrade before it is handled.
        QVERIFY(SimUnit::isUpgrade(datagrams[i]));
        const SimUnit::UpgradeOutcome outcome = unit.upgrade(datagrams[i]);
        // An empty expected answer means the unit stays silent; otherwise the expected bytes get
        // the same CRC the unit appends.
        const QByteArray expected = answers[i].isEmpty() ? QByteArray() : withCrc(QByteArray::fromHex(answers[i]));
        QCOMPARE(outcome.answer.toHex(), expected.toHex());
    }
    // Only after a passed check does the restart bring in the new version; every other row ends at
    // 3.
    unit.restart();
    QCOMPARE(int(unit.parameters().version), versionAfterRestart);
}

QTEST_GUILESS_MAIN(TestUnitSim)
#include "tst_unitsim.moc"
