// The finder's logic around the datagrams: the list and the marked row, the checks and messages
// of a set, the MAC change (built, though the window does not offer it) and what a failed send
// does.
#include "finderfiles.h"
#include "findertestsupport.h"
#include "unitfinder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using findertest::CountingPrescan;
using findertest::RecordingPort;
using findertest::ScriptedPrompter;

namespace {

// A 48-byte answer of a unit at 192.168.1.x with MAC 00 1A 2B 3C 4D m.
QByteArray answer(quint8 mac, quint8 ip)
{
    // The same 48-byte layout as in the window tests: MAC, version, software IP, Modbus ID, IP,
    // port, gateway, type, name, mask and four unused bytes.
    QByteArray a = QByteArray::fromHex("001A2B3C4D00" "05" "C0A80164" "0100" "C0A80100" "F601" "C0A80101" "80");
    // Byte 5 is the MAC's last byte, so mac 3 gives "001A2B3C4D03".
    a[5] = char(mac);
    // Byte 16 is the IP's last octet.
    a[16] = char(ip);
    a += QByteArray("Unit").leftJustified(16, '\0');
    // The mask and four unused bytes make up the 48 bytes.
    a += QByteArray::fromHex("FFFFFF00" "00000000");
    return a;
}

// Settings that pass every check: IP .20 is not the software IP .100, all three addresses are
// complete, and there is no MAC change and no new MAC. setChecks spoils one field at a time.
UnitFinder::Settings settings()
{
    return {QStringLiteral("Hall"), QStringLiteral("192.168.1.20"), 8000, QStringLiteral("192.168.1.1"),
            QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.100"), 1, false, QString()};
}

const QString kSettingsSent = QStringLiteral("Settings , wait two seconds , then scan again, to confirm whether successfully.");

}  // namespace

class TestUnitFinder : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void listInArrivalOrderEachUnitOnce();
    void scanOfOneAddress();
    void markedRow();
    void setChecks_data();
    void setChecks();
    void macChange_data();
    void macChange();
    void failedScanSend();

private:
    QTemporaryDir m_dir;
    RecordingPort m_port;
    ScriptedPrompter m_prompter;
    CountingPrescan m_prescan;
    std::unique_ptr<FinderFiles> m_files;
    std::unique_ptr<UnitFinder> m_finder;
};

// A new finder on fresh fakes for each test. The old finder goes first, so it never sees fakes
// being overwritten under it.
void TestUnitFinder::init()
{
    m_finder.reset();
    m_port = RecordingPort();
    m_prompter = ScriptedPrompter();
    m_prescan = CountingPrescan();
    m_files = std::make_unique<FinderFiles>(m_dir.path());
    m_finder = std::make_unique<UnitFinder>(m_port, m_prompter, m_prescan, *m_files);
}

void TestUnitFinder::listInArrivalOrderEachUnitOnce()
{
    QSignalSpy cleared(m_finder.get(), &UnitFinder::listCleared);
    m_finder->scan(kLimitedBroadcast);
    QCOMPARE(cleared.size(), 1);
    // Each repeat comes back with the same MAC and IP, so it is not listed again. The first
    // arrivals keep their order: 03, 01, 02.
    for (quint8 mac : {3, 1, 3, 2, 1})
        m_port.deliver(answer(mac, 20 + mac));
    QCOMPARE(m_finder->count(), 3);
    QStringList macs;
    for (int row = 0; row < m_finder->count(); ++row)
        macs << m_finder->text(row, UnitFinder::Mac);
    QCOMPARE(macs, (QStringList{QStringLiteral("001A2B3C4D03"), QStringLiteral("001A2B3C4D01"),
                                QStringLiteral("001A2B3C4D02")}));
    // A new scan starts an empty list.
    m_finder->scan(kLimitedBroadcast);
    QCOMPARE(m_finder->count(), 0);
    QCOMPARE(cleared.size(), 2);
    // Neither a scan nor a repeated answer shows a message.
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestUnitFinder::scanOfOneAddress()
{
    // parseDotted returns an optional value, which is read here without a check because this text
    // is complete.
    const Ipv4 unit = *parseDotted(u"192.168.1.21");
    m_finder->scan(unit);
    QCOMPARE(m_port.sent.size(), 1);
    QCOMPARE(dotted(m_port.sent[0].address), QStringLiteral("192.168.1.21"));
    // A scan of one address uses port 1500, the same as a broadcast scan.
    QCOMPARE(m_port.sent[0].port, quint16(1500));
}

void TestUnitFinder::markedRow()
{
    // Before any scan there is no mark: -1 comes back, and the message is shown.
    QCOMPARE(m_finder->requireMarkedRow(), -1);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Please select the device you want to set.")});

    m_finder->scan(kLimitedBroadcast);
    m_port.deliver(answer(1, 21));
    m_port.deliver(answer(2, 22));
    m_finder->select(1);
    // A cleared selection leaves the mark where it was.
    m_finder->select(-1);
    QCOMPARE(m_finder->requireMarkedRow(), 1);
    m_finder->select(0);
    QCOMPARE(m_finder->markedRow(), 0);

    // The rows of the last scan are gone: so is the mark.
    m_finder->scan(kLimitedBroadcast);
    m_port.deliver(answer(1, 21));
    QCOMPARE(m_finder->requireMarkedRow(), -1);
    // A second copy of the select-a-device message.
    QCOMPARE(m_prompter.texts().size(), 2);
}

void TestUnitFinder::setChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("all well") << "" << "" << int(UnitFinder::SetOutcome::Sent) << kSettingsSent;
    QTest::newRow("IP = software IP: refused")
        << "ip" << "192.168.1.100" << int(UnitFinder::SetOutcome::Refused)
        << QStringLiteral("Parameter error , IP is not the same.");
    QTest::newRow("IP 192.168.1: refused")
        << "ip" << "192.168.1" << int(UnitFinder::SetOutcome::Refused)
        << QStringLiteral("\"IP:\" needs an IP address such as 192.168.1.20.");
    QTest::newRow("gateway 192.168.1.256: refused")
        << "gateway" << "192.168.1.256" << int(UnitFinder::SetOutcome::Refused)
        << QStringLiteral("\"Net Gateway:\" needs an IP address such as 192.168.1.20.");
    QTest::newRow("empty mask: refused")
        << "mask" << "" << int(UnitFinder::SetOutcome::Refused)
        << QStringLiteral("\"Subnet Mask:\" needs an IP address such as 192.168.1.20.");
    QTest::newRow("blanks around the IP: taken") << "ip" << " 192.168.1.20 " << int(UnitFinder::SetOutcome::Sent) << kSettingsSent;
    // failSends makes send return false. The message then carries -1.
    QTest::newRow("the send fails") << "fail" << "" << int(UnitFinder::SetOutcome::SendFailed)
                                    << QStringLiteral("Send data failed ! -1");
}

void TestUnitFinder::setChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    m_finder->scan(kLimitedBroadcast);
    m_port.deliver(answer(1, 21));
    UnitFinder::Settings s = settings();
    if (field == QLatin1String("ip"))
        s.ip = value;
    else if (field == QLatin1String("gateway"))
        s.gateway = value;
    else if (field == QLatin1String("mask"))
        s.mask = value;
    // Cleared in every other row, so only this row's set fails to send.
    m_port.failSends = field == QLatin1String("fail");
    QCOMPARE(int(m_finder->setParameters(0, s)), outcome);
    // The scan datagram is always there, and only a Sent outcome adds the set request as a second
    // one.
    QCOMPARE(m_port.sent.size(), outcome == int(UnitFinder::SetOutcome::Sent) ? 2 : 1);
    // Exactly one message in each case: either the error or the settings-sent text.
    QCOMPARE(m_prompter.texts(), QStringList{message});
}

void TestUnitFinder::macChange_data()
{
    QTest::addColumn<QList<int>>("answers");   // FinderPrompter::Answer
    QTest::addColumn<bool>("sent");
    QTest::newRow("Yes: the new MAC goes to the unit's address") << QList<int>{int(FinderPrompter::Answer::Yes)} << true;
    QTest::newRow("No: nothing is sent") << QList<int>{int(FinderPrompter::Answer::No)} << false;
}

void TestUnitFinder::macChange()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, sent);
    // Queues the scripted answer to the MAC question. An empty queue would answer Yes.
    for (int a : answers)
        m_prompter.answers << FinderPrompter::Answer(a);
    m_finder->scan(kLimitedBroadcast);
    m_port.deliver(answer(1, 21));
    // The scan runs the prescan runner once.
    QCOMPARE(m_prescan.runs, 1);

    UnitFinder::Settings s = settings();
    s.changeMac = true;
    s.newMac = QStringLiteral("0A0B0C0D0E0F");
    const UnitFinder::SetOutcome outcome = m_finder->setParameters(0, s);
    QCOMPARE(outcome, sent ? UnitFinder::SetOutcome::Sent : UnitFinder::SetOutcome::Declined);
    // The prescan script runs before the question, as before a scan.
    QCOMPARE(m_prescan.runs, 2);
    QCOMPARE(m_prompter.texts().first(),
             QStringLiteral("Each network device must be unique MAC , Are you sure to edit MAC ?"));
    QCOMPARE(m_port.sent.size(), sent ? 2 : 1);
    if (!sent)
        return;
    const auto &request = m_port.sent[1];
    // Function byte 65, then the new MAC in bytes 1–6, then 5A in byte 7, where a set without a
    // MAC change has 00.
    QCOMPARE(request.bytes.left(8).toHex(' '), QByteArray("65 0a 0b 0c 0d 0e 0f 5a"));
    // The MAC change goes to the unit's own IP .21, whereas the set request in setRequestBytes
    // goes to the broadcast address.
    QCOMPARE(dotted(request.address), QStringLiteral("192.168.1.21"));
    QCOMPARE(m_prompter.texts().last(), kSettingsSent);
}

void TestUnitFinder::failedScanSend()
{
    // With the port closed, send returns false for the discovery datagram too.
    m_port.open = false;
    m_finder->scan(kLimitedBroadcast);
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Send data failed ! -1")});
    // A failed scan lists nothing.
    QCOMPARE(m_finder->count(), 0);
}

TESSARO_TEST_GUILESS_MAIN(TestUnitFinder)
#include "tst_unitfinder.moc"
