// The gear dialog: adding found gear with the data read from them (one, or all in a chain),
// changing a short address through the DALI frame register, editing, and sequences that the
// link refuses or drops.
#include "addslave.h"
#include "caddslave.h"
#include "cmytreectrldevice.h"
#include "dalicommand.h"
#include "devicefixture.h"
#include "protocol.h"
#include "scanresults.h"
#include "transport.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace lumaro;

namespace {

// Wraps DeviceFixture::frame for the QByteArray literals of this file.
QByteArray frame(const QByteArray &hex)
{
    return DeviceFixture::frame(hex.constData());
}

// The simulated line, plus what this test scripts itself: the DT8 probe and colour type items
// and the DALI frame register 0x5064, whose forward frames reach a small bus of gear that obey
// the IEC 62386-102 addressing commands. Everything else goes to the simulated line. Answers
// arrive two link ticks after their request, as with the in-process transport.
class ScriptedLine final : public Transport
{
public:
    // One gear behind the DALI frame register: random is its 24-bit search key, and initialised
    // and withdrawn follow the INITIALISE, WITHDRAW and TERMINATE frames.
    struct BusGear {
        uint32_t random = 0;
        int address = -1;   // -1: none
        bool initialised = false;
        bool withdrawn = false;
    };

    // Requests this script does not answer go to the simulated line, which is held by reference.
    explicit ScriptedLine(sim::SimLine &line) : m_line(line) {}

    // When false, the DT8 select write gets an IllegalRegister exception answer.
    bool dt8Supported = true;
    std::optional<uint8_t> colourType;   // none: the colour type query gets an exception answer
    QList<BusGear> bus;                  // behind the DALI frame register of every gateway
    QList<QByteArray> written;
    // The transport's clock at each write, in ms counted from its ticks, for checking the spacing
    // of steps.
    QList<int> writtenAtMs;
    QList<QByteArray> forwardFrames;     // address byte and data byte of each frame put on the bus

    bool open() override { return m_open = true; }
    // Closing drops every pending answer, so a request in flight never gets one.
    void close() override
    {
        m_open = false;
        m_pending.clear();
    }
    bool isOpen() const override { return m_open; }
    bool countsTicks() const override { return true; }

    // A closed transport refuses the write; otherwise the request without its last two bytes is
    // offered to the script first, a null result hands the whole request to the simulated line,
    // and an empty answer means no answer at all.
    bool write(const QByteArray &bytes) override
    {
        if (!m_open)
            return false;
        written.append(bytes);
        writtenAtMs.append(m_ms);
        QByteArray answer = scripted(bytes.first(bytes.size() - 2));
        if (answer.isNull())
            answer = m_line.handleRequest(bytes);
        if (!answer.isEmpty())
            m_pending.append({answer, kDelayTicks});
        return true;
    }

    // Each tick advances the clock and the simulated line by one link tick and delivers each
    // pending answer whose count reaches zero; with kDelayTicks at 2, an answer arrives on the
    // second tick after its write.
    void tick() override
    {
        m_ms += GatewayLink::kTickMs;
        m_line.advance(GatewayLink::kTickMs);
        // i advances only past answers still waiting, since takeAt shifts the rest down.
        for (qsizetype i = 0; i < m_pending.size();) {
            if (--m_pending[i].ticks > 0) {
                ++i;
                continue;
            }
            const QByteArray answer = m_pending.takeAt(i).answer;
            emit bytesArrived(answer);
        }
    }

private:
    static constexpr int kDelayTicks = 2;
    struct Pending {
        QByteArray answer;
        int ticks;
    };

    static QByteArray withChecksum(QByteArray payload) { return Frame::withChecksum(payload).bytes(); }

    // Reads the request head: byte 0 as n, byte 1 as the function, bytes 2 and 3 as a 16-bit
    // register, byte 3 alone as the item, and byte 2 to tell whether the target is a short
    // address.
    QByteArray scripted(const QByteArray &r)
    {
        const auto n = uint8_t(r[0]);
        const auto function = uint8_t(r[1]);
        const uint16_t reg = uint16_t(uint8_t(r[2]) << 8 | uint8_t(r[3]));
        const auto item = uint8_t(r[3]);
        const bool gear = protocol::target::isShortAddress(uint8_t(r[2]));
        // The DT8 select write to a short address is echoed back as success, or refused with
        // IllegalRegister.
        if (function == protocol::function::WriteRegister && gear && item == protocol::item::Dt8Select)
            return dt8Supported ? withChecksum(r) : Frame::exceptionAnswer(n, function, protocol::exception::IllegalRegister);
        // The colour type read answers two data bytes, 0 and the colour type, for example 34;
        // without a colour type the gear is reported as not answering.
        if (function == protocol::function::ReadRegisters && gear && item == protocol::item::Dt8Value) {
            if (!colourType)
                return Frame::exceptionAnswer(n, function, protocol::exception::GearNoAnswer);
            QByteArray answer;
            for (const uint8_t b : {n, function, uint8_t(2), uint8_t(0), *colourType})
                answer.append(char(b));
            return withChecksum(answer);
        }
        // Every request other than to the DALI frame register goes to the simulated line.
        if (reg != protocol::reg::DaliFrame)
            return QByteArray();
        // A write to the frame register puts bytes 7 and 8 on the bus and is answered with its
        // first six bytes.
        if (function == protocol::function::WriteRegisters) {
            forward(uint8_t(r[7]), uint8_t(r[8]));
            return withChecksum(r.first(6));
        }
        // A read of the frame register returns two bytes: the backward-frame marker and the byte
        // kept from the last query, or two zero bytes when none was kept.
        QByteArray answer = QByteArray(1, char(n)) + QByteArray::fromHex("4302");
        answer += m_backward ? QByteArray(1, char(protocol::daliframe::BackwardFrame)) + char(*m_backward)
                             : QByteArray(2, '\0');
        return withChecksum(answer);
    }

    // Applies one forward frame to the bus gear; a gear is selected when it is initialised and its
    // random equals the search address built from the three search bytes.
    void forward(uint8_t command, uint8_t data)
    {
        namespace s = dali::special;
        forwardFrames.append(QByteArray(1, char(command)) + char(data));
        const auto selected = [this](const BusGear &g) { return g.initialised && g.random == m_search; };
        switch (command) {
        // The data byte picks all gear, only the unaddressed ones, or the one whose address byte
        // matches.
        case s::Initialise:
            for (BusGear &g : bus)
                if (data == s::InitialiseAll || (data == s::InitialiseUnaddressed && g.address < 0)
                    || (g.address >= 0 && data == s::addressByte(g.address)))
                    g.initialised = true;
            break;
        // Each search byte replaces its own 8 bits of the 24-bit search address; for example 0x12,
        // 0x34 and 0x56 give 0x123456.
        case s::SearchAddrH: m_search = (m_search & 0x00FFFF) | uint32_t(data) << 16; break;
        case s::SearchAddrM: m_search = (m_search & 0xFF00FF) | uint32_t(data) << 8; break;
        case s::SearchAddrL: m_search = (m_search & 0xFFFF00) | data; break;
        // kMask clears the address; any other data byte holds the address shifted left by one, so
        // for example 0x13 programs address 9.
        case s::ProgramShortAddress:
            for (BusGear &g : bus)
                if (selected(g))
                    g.address = data == dali::kMask ? -1 : data >> 1;
            break;
        case s::QueryShortAddress: {
            // A query no gear answers leaves no backward frame.
            m_backward.reset();
            int answering = 0;
            for (const BusGear &g : bus) {
                if (selected(g)) {
                    ++answering;
                    m_backward = g.address < 0 ? dali::kMask : s::addressByte(g.address);
                }
            }
            // Two backward frames at once are a framing error: the gateway keeps none.
            if (answering > 1)
                m_backward.reset();
            break;
        }
        case s::Withdraw:
            for (BusGear &g : bus)
                if (selected(g))
                    g.withdrawn = true;
            break;
        // TERMINATE ends initialisation and withdrawal for every gear.
        case s::Terminate:
            for (BusGear &g : bus)
                g.initialised = g.withdrawn = false;
            break;
        default: break;
        }
    }

    sim::SimLine &m_line;
    bool m_open = false;
    int m_ms = 0;
    QList<Pending> m_pending;
    uint32_t m_search = 0xFFFFFF;
    // The byte from the last query, kept until the next query replaces or clears it.
    std::optional<uint8_t> m_backward;
};

// A project and line for the gear dialog, with the scan window's results filled by hand: the
// link ticks every 10 ms, the dialog's logic every 50 ms.
struct Bench {
    // The fixture's link is switched to the scripted transport and opened before the data is
    // rebuilt; the results start on gateway 1, and setGateway moves them elsewhere.
    Bench(const char *db, const char *installation)
        : f(db, installation, DeviceFixture::quickSettings(500), "[DEV-06]\nMODEL=LED driver\n"),
          line(*f.line),
          results(1)
    {
        f.link->setTransport(&line);
        f.link->open();
        f.data.rebuild(*f.store);
    }

    // A found gear: its entry and its row, as the scan window leaves them.
    void found(int address, uint8_t type, std::optional<uint32_t> random = 0x123456)
    {
        // The gear goes into both the entries and the rows; a random of nullopt leaves the row
        // without a random address.
        results.addEntry(uint8_t(address), type);
        ScanResults::Row row;
        row.id = QStringLiteral("M1A%1").arg(address);
        row.address = address;
        row.reportedType = type;
        row.gearType = type;
        row.randomAddress = random;
        results.appendRow(row);
    }

    AddSlave &open(AddSlave::Mode mode, const QString &text)
    {
        // Edit mode takes no scan results; the other modes read what found() filled in.
        slave = std::make_unique<AddSlave>(*f.context, mode, text, mode == AddSlave::Mode::Edit ? nullptr : &results);
        return *slave;
    }

    // Steps time one link tick at a time and ticks the dialog's logic on each multiple of
    // AddSlave::kTickMs; now carries over between calls, so the 50 ms phase is kept.
    void run(int ms)
    {
        for (const int end = now + ms; now < end;) {
            now += GatewayLink::kTickMs;
            f.link->tick();
            if (slave && now % AddSlave::kTickMs == 0)
                slave->tick();
        }
    }
    // Runs tick by tick until done or until limitMs have passed, then returns done() so the caller
    // can QVERIFY it.
    bool runUntil(const std::function<bool()> &done, int limitMs = 60000)
    {
        for (const int end = now + limitMs; now < end && !done();)
            run(GatewayLink::kTickMs);
        return done();
    }
    // Waits until the dialog is back in Idle or has reached Closed.
    bool runUntilIdle(int limitMs = 60000)
    {
        return runUntil([&] { return slave->state() == AddSlave::State::Idle || slave->state() == AddSlave::State::Closed; },
                        limitMs);
    }
    QString db(const QString &section, const QString &key) const { return f.dbText(section, key); }

    DeviceFixture f;
    ScriptedLine line;
    ScanResults results;
    std::unique_ptr<AddSlave> slave;
    int now = 0;
};

}  // namespace

class TestAddSlave : public QObject
{
    Q_OBJECT
private slots:
    void addLists();
    void addReadsTheGear_data();
    void addReadsTheGear();
    void dt8ProbeRefused();
    void allAddChainClosesByItself();
    void changeId_data();
    void changeId();
    void changeIdWithoutRandomAddress();
    void refusedRequestEndsSequence_data();
    void refusedRequestEndsSequence();
    void editWritesKeysAndRelabels();
    void editedGearStaysSelected();
    void dialogsFitTheirTexts_data();
    void dialogsFitTheirTexts();
};

void TestAddSlave::addLists()
{
    // Gear 3 is in the project already.
    Bench b("[M1A3]\nNAME=Old\n", "[M1]\n");
    b.found(0, 0x06);
    b.found(3, 0x06);        // in the project already
    b.results.addEntry(70, 0x06);   // no short address: no gear to add
    b.found(5, 0x08);
    AddSlave &s = b.open(AddSlave::Mode::AddFromScan, QStringLiteral("A5T08"));
    QCOMPARE(s.title(), QStringLiteral("Add Slave"));
    QCOMPARE(s.buttonText(), QStringLiteral("Add"));
    // Only found gear with a short address and not yet in the project are offered: 0 and 5.
    QCOMPARE(s.idList(), (QStringList{QStringLiteral("M1A0"), QStringLiteral("M1A5")}));
    // The text A5T08 preselects M1A5.
    QCOMPARE(s.selectedId(), QStringLiteral("M1A5"));
    // The all-add count is the number of offered gear, 2 here.
    QCOMPARE(s.checkText(), QStringLiteral("All add (2)"));
    // The default name is "Gear" plus the address.
    QCOMPARE(s.name(), QStringLiteral("Gear5"));
    QVERIFY(s.areTextsEnabled());
    s.setName(QStringLiteral("Mine"));
    s.selectId(QStringLiteral("M1A0"));
    // Selecting another id replaces a typed name with that gear's default name.
    QCOMPARE(s.name(), QStringLiteral("Gear0"));
    s.setChecked(true);
    // All add locks the texts, and each gear is then stored under its default name, as
    // allAddChainClosesByItself shows.
    QVERIFY(!s.areTextsEnabled());
    QVERIFY(!b.f.poll->isEnabled());
    b.slave.reset();
    QVERIFY(b.f.poll->isEnabled());
}

void TestAddSlave::addReadsTheGear_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("gear");          // installation keys of M1A5
    QTest::addColumn<bool>("colourTypeAnswered");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("keys");          // KEY=VALUE in the order written

    // GROUPS=0,2,8 on the line becomes sixteen GROUPn keys, TRUE only for 0, 2 and 8.
    const QStringList groups0105 = {"GROUP0=TRUE", "GROUP1=FALSE", "GROUP2=TRUE", "GROUP3=FALSE", "GROUP4=FALSE",
                                    "GROUP5=FALSE", "GROUP6=FALSE", "GROUP7=FALSE", "GROUP8=TRUE", "GROUP9=FALSE",
                                    "GROUP10=FALSE", "GROUP11=FALSE", "GROUP12=FALSE", "GROUP13=FALSE",
                                    "GROUP14=FALSE", "GROUP15=FALSE"};
    // The keys expected in the rows other than type 20: the texts from the dialog, MODEL as the
    // type in two hex digits, then the values read from the gear.
    const QStringList base = {"NAME=Gear5", "LOCATION=Hall", "REMARK=", "MODEL=06", "VER=3", "PHYMIN=80"};
    QTest::newRow("type 06, groups 0105: count 3") << 0x06 << QByteArray("VER=3\nPHYMIN=80\nGROUPS=0,2,8\n") << false
        << QList<QByteArray>{frame("0143054400 03")}
        << QStringList{"Searching for device M1A5 ...  Success.\r\n"} << base + groups0105;
    // Type 20 stores only VER from the gear: no PHYMIN and no group keys.
    QTest::newRow("type 20: count 1, no PHYMIN, no GROUP") << 0x20 << QByteArray("VER=9\nGROUPS=1\n") << false
        << QList<QByteArray>{frame("0143054400 01")}
        << QStringList{"Searching for device M1A5 ...  Success.\r\n"}
        << QStringList{"NAME=Gear5", "LOCATION=Hall", "REMARK=", "MODEL=20", "VER=9"};
    // DT8 gear also get COLOUR_TYPE, the value read after the probe.
    QStringList dt8 = {"NAME=Gear5", "LOCATION=Hall", "REMARK=", "MODEL=08", "COLOUR_TYPE=34", "VER=3", "PHYMIN=80"};
    // Type 08 sends the DT8 probe and the colour type read before the device read.
    QTest::newRow("type 08: probe, colour type 34") << 0x08 << QByteArray("VER=3\nPHYMIN=80\nGROUPS=0,2,8\n") << true
        << QList<QByteArray>{frame("014605 84 012E"), frame("014305 86 0001"), frame("0143054400 03")}
        << QStringList{"Searching for DT8 colour type M1A5 ...  Success.\r\n", "DT8 supply colour type M1A5 ...  Success.Return34\r\n",
                       "Searching for device M1A5 ...  Success.\r\n"}
        << dt8 + groups0105;
    // When the colour type read fails, COLOUR_TYPE=2 is stored, which the log calls the default TC
    // type.
    dt8[4] = QStringLiteral("COLOUR_TYPE=2");
    dt8[3] = QStringLiteral("MODEL=FF");
    QTest::newRow("type FF: colour type refused, Tc") << 0xFF << QByteArray("VER=3\nPHYMIN=80\nGROUPS=0,2,8\n") << false
        << QList<QByteArray>{frame("014605 84 012E"), frame("014305 86 0001"), frame("0143054400 03")}
        << QStringList{"Searching for DT8 colour type M1A5 ...  Success.\r\n",
                       "DT8 supply colour type M1A5 ...  Return timeout, set as the default TC type.\r\n",
                       "Searching for device M1A5 ...  Success.\r\n"}
        << dt8 + groups0105;
}

void TestAddSlave::addReadsTheGear()
{
    QFETCH(int, type);
    QFETCH(QByteArray, gear);
    QFETCH(bool, colourTypeAnswered);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, log);
    QFETCH(QStringList, keys);

    // The gear's keys are what the simulated line holds for M1A5.
    Bench b("[M1]\nNAME=Hall\n", ("[M1A5]\n" + gear).constData());
    if (colourTypeAnswered)
        b.line.colourType = 34;
    b.found(5, uint8_t(type));
    // The text is A5T plus the type in two lowercase hex digits, for example A5T08 or A5Tff.
    AddSlave &s = b.open(AddSlave::Mode::AddFromScan, QStringLiteral("A5T%1").arg(type, 2, 16, QLatin1Char('0')));
    QSignalSpy finished(&s, &AddSlave::finished);
    QSignalSpy subtree(&s, &AddSlave::subtreeRefreshRequested);
    s.setLocation(QStringLiteral("Hall"));
    // press starts the read sequence, and the button stays off until it ends.
    s.press();
    QVERIFY(!s.isButtonEnabled());
    QVERIFY(b.runUntil([&] { return !finished.isEmpty(); }));
    // Frames in order: for DT8 types the probe and colour type read, then the device read.
    QCOMPARE(b.line.written, frames);
    // Each step starts 50 ms after the one before has its answer (20 ms after it left).
    for (int i = 1; i < frames.size(); ++i)
        QVERIFY(b.line.writtenAtMs[i] - b.line.writtenAtMs[i - 1] >= 70);
    QCOMPARE(b.f.log.lines(), log);
    QStringList stored;
    // Each expected key is read back from the project under M1A5, in the listed order.
    for (const QString &kv : keys)
        stored << kv.section(u'=', 0, 0) + u'=' + b.db(QStringLiteral("M1A5"), kv.section(u'=', 0, 0));
    QCOMPARE(stored, keys);
    if (!keys.contains(QStringLiteral("PHYMIN=80"))) {
        QCOMPARE(b.db(QStringLiteral("M1A5"), QStringLiteral("PHYMIN")), QStringLiteral("<none>"));
        QCOMPARE(b.db(QStringLiteral("M1A5"), QStringLiteral("GROUP1")), QStringLiteral("<none>"));
    }
    // The scan window's row and entry are both marked as existing.
    QVERIFY(b.results.row(0).exists);
    QVERIFY(b.results.entries()[0].exists);
    // One subtree refresh, for gateway 1.
    QCOMPARE(subtree.size(), 1);
    QCOMPARE(subtree.first().first().toInt(), 1);
    // A single add closes the dialog and brings the poll back.
    QCOMPARE(s.state(), AddSlave::State::Closed);
    QVERIFY(b.f.poll->isEnabled());
}

void TestAddSlave::dt8ProbeRefused()
{
    Bench b("[M1]\nNAME=Hall\n", "[M1A5]\nTYPE=8\n");
    // The DT8 select write is refused with an exception answer.
    b.line.dt8Supported = false;
    b.found(5, 0x08);
    AddSlave &s = b.open(AddSlave::Mode::AddFromScan, QStringLiteral("A5T08"));
    QSignalSpy finished(&s, &AddSlave::finished);
    s.press();
    // The sequence returns to Idle, not Closed; two more seconds show that nothing further is
    // sent.
    QVERIFY(b.runUntilIdle());
    b.run(2000);
    // Only the probe went out: neither the colour type nor the device is read.
    QCOMPARE(b.line.written, QList<QByteArray>{frame("01460584012E")});
    QCOMPARE(b.f.log.lines(),
             QStringList{"Searching for DT8 colour type M1A5 ...  Fail.This gateway may not support this type of lamp.\r\n"});
    // Nothing is stored, the row stays unmarked, and the dialog stays open with its button on.
    QVERIFY(!b.f.hasSection(QStringLiteral("M1A5")));
    QVERIFY(!b.results.row(0).exists);
    QVERIFY(finished.isEmpty());
    QVERIFY(s.isButtonEnabled());
}

void TestAddSlave::allAddChainClosesByItself()
{
    Bench b("[M1]\nNAME=Hall\n", "[M1A2]\nVER=1\n[M1A7]\nVER=2\n[M1A9]\nVER=3\n");
    for (int a : {2, 7, 9})
        b.found(a, 0x06);
    AddSlave &s = b.open(AddSlave::Mode::AddFromScan, QStringLiteral("A7T06"));
    // Three offered gear, each on the line with its own VER.
    QCOMPARE(s.checkText(), QStringLiteral("All add (3)"));
    QSignalSpy finished(&s, &AddSlave::finished);
    QSignalSpy subtree(&s, &AddSlave::subtreeRefreshRequested);
    QSignalSpy gearList(&s, &AddSlave::gearListRefillRequested);
    s.setChecked(true);
    s.press();
    QVERIFY(b.runUntil([&] { return !finished.isEmpty(); }));
    // The selected gear first, then the list from its top.
    QCOMPARE(b.line.written, (QList<QByteArray>{frame("0143074400 03"), frame("0143024400 03"), frame("0143094400 03")}));
    // Each read starts only after the step before it, at least 70 ms later, as in the single add.
    for (int i = 1; i < 3; ++i)
        QVERIFY(b.line.writtenAtMs[i] - b.line.writtenAtMs[i - 1] >= 70);
    for (int a : {2, 7, 9}) {
        const QString section = QStringLiteral("M1A%1").arg(a);
        QCOMPARE(b.db(section, QStringLiteral("NAME")), QStringLiteral("Gear%1").arg(a));
        QVERIFY(b.results.row(b.results.rowOfAddress(a)).exists);
    }
    // VER comes from each gear's own line data, for example 3 for M1A9.
    QCOMPARE(b.db(QStringLiteral("M1A9"), QStringLiteral("VER")), QStringLiteral("3"));
    // After the last gear: one finished, one subtree refresh and one refill of the gear list, not
    // one each per gear.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(subtree.size(), 1);
    QCOMPARE(gearList.size(), 1);
    // No gear is left to add.
    QVERIFY(s.idList().isEmpty());
}

void TestAddSlave::changeId_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<int>("gearAddressAfterProgram");   // -1: the gear takes the new address
    QTest::addColumn<bool>("twoGearShareRandom");
    QTest::addColumn<QString>("answerLog");
    QTest::addColumn<bool>("success");

    // A plain change of M1A5 to M1A9.
    QTest::newRow("5 to 9: A5 13") << false << -1 << false << "Success.Address=9\r\n" << true;
    QTest::newRow("Mandatory: INITIALISE all") << true << -1 << false << "Success.Address=9\r\n" << true;
    // The check finds address 12 instead of 9, so the change fails.
    QTest::newRow("answers another address") << false << 12 << false << "Success.Address=12\r\n" << false;
    // Two gear with the same random answer the query together, so the register keeps no backward
    // frame and the read reports a slave time-out.
    QTest::newRow("two gear answer: no backward frame") << false << -1 << true << "Slave time-out.\r\n" << false;
}

void TestAddSlave::changeId()
{
    QFETCH(bool, mandatory);
    QFETCH(int, gearAddressAfterProgram);
    QFETCH(bool, twoGearShareRandom);
    QFETCH(QString, answerLog);
    QFETCH(bool, success);

    Bench b("[M1]\nNAME=Hall\n", "[M1]\n");
    // Two found gear, each with its own random, mirrored by the bus gear below.
    b.found(3, 0x06, 0x0A0B0C);
    b.found(5, 0x06, 0x123456);
    // Each BusGear is given its random, then its address.
    b.line.bus = {{0x0A0B0C, 3}, {0x123456, 5}};
    // A third bus gear repeats gear 5's random and address.
    if (twoGearShareRandom)
        b.line.bus.append({0x123456, 5});
    AddSlave &s = b.open(AddSlave::Mode::ChangeId, QStringLiteral("A5T06"));
    QCOMPARE(s.title(), QStringLiteral("Change Slave"));
    QCOMPARE(s.buttonText(), QStringLiteral("Change"));
    QCOMPARE(s.checkText(), QStringLiteral("Mandatory"));
    // Change mode offers all 64 short addresses, found or not.
    QCOMPARE(s.idList().size(), 64);
    QCOMPARE(s.selectedId(), QStringLiteral("M1A5"));
    // The texts are off in Change mode.
    QVERIFY(!s.areTextsEnabled());
    s.setChecked(mandatory);
    s.selectId(QStringLiteral("M1A9"));
    QSignalSpy finished(&s, &AddSlave::finished);

    s.press();
    // press moves straight to Changing, before any tick.
    QCOMPARE(s.state(), AddSlave::State::Changing);
    // Waits for five forward frames on the bus, then gives gear 5 the row's other address.
    if (gearAddressAfterProgram >= 0) {
        // Another gear takes the place of the programmed one before the check.
        QVERIFY(b.runUntil([&] { return b.line.forwardFrames.size() == 5; }));
        // bus[1] is the gear with address 5.
        b.line.bus[1].address = gearAddressAfterProgram;
    }
    QVERIFY(b.runUntil([&] { return s.state() != AddSlave::State::Changing; }));

    // Only the data of the INITIALISE frame differs with Mandatory.
    const QByteArray initialise = mandatory ? "A500" : "A50B";
    // Nine frames: six forward frames, the read of the register, then two more forward frames,
    // matching the log lines below.
    QCOMPARE(b.line.written,
             (QList<QByteArray>{frame("01505064000204" + initialise + "0681"), frame("01505064000204B112" "0680"),
                                frame("01505064000204B334" "0680"), frame("01505064000204B556" "0680"),
                                frame("01505064000204B713" "0680"), frame("01505064000204BB00" "0682"),
                                frame("0143506400 01"), frame("01505064000204AB00" "0681"),
                                frame("01505064000204A100" "0681")}));
    // The backward frame is read 200 ms after the query's answer.
    QVERIFY(b.line.writtenAtMs[6] - b.line.writtenAtMs[5] >= 220);
    const QString send = QStringLiteral("M1 Send dali cmd  ...  OK.\r\n");
    // The read's log line ends with what the backward frame said: the address found, or a slave
    // time-out when no frame was kept.
    QCOMPARE(b.f.log.lines(), (QStringList{send, send, send, send, send, send,
                                           QStringLiteral("M1 Get dali cmd query ...  ") + answerLog, send, send}));
    QCOMPARE(b.f.prompter.texts(), QStringList{success ? "Changed ID Success" : "Changed ID Failure"});
    // A failed change returns to Idle, leaves row 1, gear 5, at address 5 and never finishes, even
    // a second later.
    if (!success) {
        QCOMPARE(s.state(), AddSlave::State::Idle);
        QVERIFY(s.isButtonEnabled());
        QCOMPARE(b.results.row(1).address, 5);
        b.run(1000);
        QVERIFY(finished.isEmpty());
        return;
    }
    // Only the selected gear moved; gear 3 kept its address.
    QCOMPARE(b.line.bus[1].address, 9);
    QCOMPARE(b.line.bus[0].address, 3);
    // The scan row takes the new id and address and is highlighted, and the entry follows.
    QCOMPARE(b.results.row(1).id, QStringLiteral("M1A9"));
    QCOMPARE(b.results.row(1).address, 9);
    QVERIFY(b.results.row(1).idHighlighted);
    QCOMPARE(b.results.entries()[1].address, 9);
    // The dialog closes 100 ms later.
    QVERIFY(finished.isEmpty());
    b.run(100);
    QCOMPARE(finished.size(), 1);
}

void TestAddSlave::changeIdWithoutRandomAddress()
{
    Bench b("", "[M1]\n");
    // The row has no random address.
    b.found(5, 0x06, std::nullopt);
    AddSlave &s = b.open(AddSlave::Mode::ChangeId, QStringLiteral("A5T06"));
    s.selectId(QStringLiteral("M1A9"));
    s.press();
    // Three seconds in which no frame is written.
    b.run(3000);
    // Nothing goes on the bus: a search address made of empty cells could pick any gear.
    QVERIFY(b.line.written.isEmpty());
    QCOMPARE(b.f.prompter.texts(), QStringList{"Changed ID Failure"});
    QVERIFY(s.isButtonEnabled());
}

void TestAddSlave::refusedRequestEndsSequence_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("how");     // closed | closedInFlight | ringFull
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("texts");

    const QString closed = QStringLiteral("Failure,Please open the serial port first.");
    // A closed port gives the link's refusal message, then the change's failure.
    QTest::newRow("change, port closed") << int(AddSlave::Mode::ChangeId) << "closed" << 0
                                         << QStringList{closed, "Changed ID Failure"};
    // The port closes once the first request is on the line, so one frame went out.
    QTest::newRow("change, port closed in flight") << int(AddSlave::Mode::ChangeId) << "closedInFlight" << 1
                                                   << QStringList{closed, "Changed ID Failure"};
    // A full ring refuses without a message; only the change reports its failure.
    QTest::newRow("change, ring full") << int(AddSlave::Mode::ChangeId) << "ringFull" << 0
                                       << QStringList{"Changed ID Failure"};
    // Adding shows only the closed port's refusal, and nothing at all in the other two cases.
    QTest::newRow("add, port closed") << int(AddSlave::Mode::AddFromScan) << "closed" << 0 << QStringList{closed};
    QTest::newRow("add, port closed in flight") << int(AddSlave::Mode::AddFromScan) << "closedInFlight" << 1
                                                << QStringList();
    QTest::newRow("add, ring full") << int(AddSlave::Mode::AddFromScan) << "ringFull" << 0 << QStringList();
}

void TestAddSlave::refusedRequestEndsSequence()
{
    QFETCH(int, mode);
    QFETCH(QString, how);
    QFETCH(int, sent);
    QFETCH(QStringList, texts);

    Bench b("", "[M1]\n");
    // A gateway that never answers, so that a request stays in flight.
    b.results.setGateway(2);
    b.found(5, 0x06);
    // found() gave the row the default random 0x123456, matched by this bus gear, so the change
    // does get to send.
    b.line.bus = {{0x123456, 5}};
    AddSlave &s = b.open(AddSlave::Mode(mode), QStringLiteral("A5T06"));
    // Ids on gateway 2, the gateway of the results.
    s.selectId(mode == int(AddSlave::Mode::ChangeId) ? QStringLiteral("M2A9") : QStringLiteral("M2A5"));
    if (how == QLatin1String("closed"))
        b.f.link->close();
    // Requests of another window to gateway 3, without answer wait, until the ring takes no more.
    const auto fillRing = [&] {
        // Loops until send returns anything other than Queued.
        while (b.f.link->send(0, 0, QByteArray::fromHex("0343500000 01"), 0, QString()) == GatewayLink::SendResult::Queued) {
        }
    };
    const bool adding = mode == int(AddSlave::Mode::AddFromScan);
    // For a change the ring is full before press; adding gets it 40 ms after press, just before
    // its first request.
    if (how == QLatin1String("ringFull") && !adding)
        fillRing();
    s.press();
    if (how == QLatin1String("ringFull") && adding) {
        // Adding sends its first request 50 ms after the button.
        b.run(40);
        fillRing();
    }
    if (how == QLatin1String("closedInFlight")) {
        // Waits for the first request to reach the line, then closes the port while it is in
        // flight.
        QVERIFY(b.runUntil([&] { return !b.line.written.isEmpty(); }));
        b.f.link->close();
    }
    // Ended by its failure, long before anything could have come.
    QVERIFY(b.runUntilIdle(4000));
    // Counts the frames whose first byte is 2, our gateway, leaving out the ring filler for
    // gateway 3.
    const auto ours = std::count_if(b.line.written.begin(), b.line.written.end(), [](const QByteArray &f) { return f.at(0) == 2; });
    QCOMPARE(int(ours), sent);
    QCOMPARE(b.f.prompter.texts(), texts);
    QVERIFY(s.isButtonEnabled());
    // No add reached the project.
    QVERIFY(!b.f.hasSection(QStringLiteral("M2A5")));
}

void TestAddSlave::editWritesKeysAndRelabels()
{
    Bench b("[M3A17]\nNAME=Lamp\nLOCATION=Hall\nREMARK=old\nMODEL=06\nVER=3\n", "[M3]\n");
    AddSlave &s = b.open(AddSlave::Mode::Edit, QStringLiteral("M3A17"));
    QCOMPARE(s.title(), QStringLiteral("Edit Slave"));
    QCOMPARE(s.buttonText(), QStringLiteral("Edit"));
    // Edit mode has no check box.
    QVERIFY(!s.isCheckVisible());
    QVERIFY(s.areTextsEnabled());
    QCOMPARE(s.name(), QStringLiteral("Lamp"));
    QCOMPARE(s.location(), QStringLiteral("Hall"));
    QCOMPARE(s.remark(), QStringLiteral("old"));
    QSignalSpy relabel(&s, &AddSlave::relabelRequested);
    QSignalSpy texts(&s, &AddSlave::gearTextsChanged);
    QSignalSpy subtree(&s, &AddSlave::subtreeRefreshRequested);
    QSignalSpy finished(&s, &AddSlave::finished);

    // An empty name and one with '#' are refused with their messages, and nothing is stored.
    for (const char *refused : {"", "A#B"}) {
        s.setName(QString::fromLatin1(refused));
        s.press();
    }
    QCOMPARE(b.f.prompter.texts(), (QStringList{"Please input the Name.", "The Name has error symbol #"}));
    QCOMPARE(b.db(QStringLiteral("M3A17"), QStringLiteral("NAME")), QStringLiteral("Lamp"));
    QVERIFY(finished.isEmpty());

    s.setName(QStringLiteral("Desk"));
    s.setLocation(QStringLiteral("Office"));
    s.setRemark(QString());
    // Edit writes the project only; no frame goes on the line.
    s.press();
    b.run(1000);
    QVERIFY(b.line.written.isEmpty());
    QCOMPARE(b.db(QStringLiteral("M3A17"), QStringLiteral("NAME")), QStringLiteral("Desk"));
    QCOMPARE(b.db(QStringLiteral("M3A17"), QStringLiteral("LOCATION")), QStringLiteral("Office"));
    // An empty remark is stored empty, and MODEL is left as it was.
    QCOMPARE(b.db(QStringLiteral("M3A17"), QStringLiteral("REMARK")), QString());
    QCOMPARE(b.db(QStringLiteral("M3A17"), QStringLiteral("MODEL")), QStringLiteral("06"));
    // One of each signal: relabel with the new name, gearTextsChanged with gateway 3 and address
    // 17, one subtree refresh and finished.
    QCOMPARE(relabel.size(), 1);
    QCOMPARE(relabel.first().first().toString(), QStringLiteral("Desk"));
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first(), (QList<QVariant>{3, 17}));
    QCOMPARE(subtree.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(b.f.poll->isEnabled());
}

// As the main window wires the dialog to the tree: the node is relabelled, the gateway's subtree
// rebuilt, and the edited gear is still the selected node and the target.
void TestAddSlave::editedGearStaysSelected()
{
    Bench b("[M3]\nNAME=Hall\n[M3G1]\nNAME=Spots\n[M3A17]\nNAME=Lamp\nGROUP1=TRUE\n[M3A20]\nNAME=Desk\n", "[M3]\n");
    CMyTreeCtrlDevice tree(*b.f.context);
    tree.build();
    tree.setCurrentItem(tree.findItem(QStringLiteral("M3A17")));
    QCOMPARE(tree.currentTarget().label, QStringLiteral("M3A17"));
    // The dialog edits the full key of the selected node, M3A17.
    CAddSlave dialog(*b.f.context, CAddSlave::Mode::Edit, tree.selectedFullKey(), nullptr);
    connect(&dialog, &CAddSlave::relabelRequested, &tree, &CMyTreeCtrlDevice::relabelSelected);
    connect(&dialog, &CAddSlave::subtreeRefreshRequested, &tree, &CMyTreeCtrlDevice::refreshGateway);
    dialog.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("Desk lamp"));
    dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QTreeWidgetItem *gear = tree.currentItem();
    QVERIFY(gear);
    // A gear node's label is the name, then "#A" and the address.
    QCOMPARE(gear->text(0), QStringLiteral("Desk lamp#A17"));
    QCOMPARE(tree.selectedFullKey(), QStringLiteral("M3A17"));
    QCOMPARE(tree.currentTarget().label, QStringLiteral("M3A17"));
    // The gateway node stays expanded after its subtree is rebuilt.
    QVERIFY(gear->parent()->isExpanded());
    // The group member shows the new name too.
    QTreeWidgetItem *group = tree.findItem(QStringLiteral("M3G1"));
    QCOMPARE(group->child(0)->text(0), QStringLiteral("Desk lamp#A17"));
}

void TestAddSlave::dialogsFitTheirTexts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The three modes at the size they open with, the add mode driven through its controls.
void TestAddSlave::dialogsFitTheirTexts()
{
    QFETCH(bool, chinese);
    std::optional<ChineseRun> run;
    if (chinese)
        run.emplace();
    Bench b("[M1A3]\nNAME=Lamp\n", "[M1A5]\nVER=4\n");
    b.found(5, 0x06);
    QStringList cut;
    // Add and change open on A5T06 with the scan results, edit opens on M1A3 without them.
    for (const auto &[mode, text] : {std::pair{CAddSlave::Mode::AddFromScan, "A5T06"}, std::pair{CAddSlave::Mode::ChangeId, "A5T06"},
                                     std::pair{CAddSlave::Mode::Edit, "M1A3"}}) {
        CAddSlave dialog(*b.f.context, mode, QString::fromLatin1(text), mode == CAddSlave::Mode::Edit ? nullptr : &b.results);
        dialog.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(&dialog);
        if (const QString out = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR"); !out.isEmpty())
            dialog.grab().save(QDir(out).filePath(QStringLiteral("add-slave-%1%2.png").arg(int(mode)).arg(chinese ? "-zh_CN" : "")));
        // Only the English add dialog is driven through its controls.
        if (mode != CAddSlave::Mode::AddFromScan || chinese)
            continue;
        auto *allAdd = dialog.findChild<QCheckBox *>(QStringLiteral("allAdd"));
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("name"));
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("okButton"));
        QVERIFY(allAdd && name && button);
        // Only M1A5 was found, so the count is 1.
        QCOMPARE(allAdd->text(), QStringLiteral("All add (1)"));
        QCOMPARE(name->text(), QStringLiteral("Gear5"));
        allAdd->click();
        QVERIFY(!name->isEnabled());
        // A real mouse click, so the button's own handler runs.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        // The dialog's own timer drives the logic; the link is driven here.
        QVERIFY(QTest::qWaitFor([&] { b.f.link->tick(); return dialog.result() == QDialog::Accepted; }, 10000));
        // VER comes from the line's data for M1A5.
        QCOMPARE(b.db(QStringLiteral("M1A5"), QStringLiteral("VER")), QStringLiteral("4"));
    }
    // The cut-off texts of all three modes are reported together.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (run)
        QVERIFY_ALL_TRANSLATED(*run);
}

LUMARO_TEST_MAIN(TestAddSlave)
#include "tst_addslave.moc"
