// The scan window and the manual-ID dialog: the scan and its clock, reading and checking the
// results, the red marks, the flashing, the mode questions, a refused request ending the
// sequence, and a row added by hand. The gateway is a scripted fake on the line, driven tick by
// tick like the link.
#include "addid.h"
#include "caddid.h"
#include "cscanslave.h"
#include "devicefixture.h"
#include "requesterid.h"
#include "transport.h"
#include "translationcheck.h"
#include "widgetfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace lumaro;
namespace p = lumaro::protocol;

namespace {

constexpr int kGateway = 3;
using Found = QList<QPair<uint8_t, uint8_t>>;
using GearTypes = QHash<int, uint8_t>;

// A gateway that scans its bus as a script says: a started scan runs `scanMs`, the results are
// `results` (address, type), and each gear answers its direct queries from `gearType` and
// `randomAddress`; a gear in `collided` answers with an exception (two backward frames at once).
class FakeGateway final : public Transport
{
public:
    // Opening always succeeds, and the stored flag is what `isOpen` and `write` consult.
    bool open() override { return m_open = true; }
    // Answers still waiting for their ticks are dropped, so nothing written before a close can
    // arrive after it.
    void close() override { m_open = false; m_pending.clear(); }
    bool isOpen() const override { return m_open; }
    bool countsTicks() const override { return true; }
    // Each accepted write is logged with the fake clock's time, and its answer, if any, is queued.
    // When the port is closed it returns false without recording anything, which is how a refused
    // request reaches the link.
    bool write(const QByteArray &bytes) override
    {
        if (!m_open)
            return false;
        written << bytes;
        writtenAt << nowMs;
        const QByteArray answer = answerTo(Frame::parse(bytes));
        if (!answer.isEmpty())
            m_pending.append({Frame::withChecksum(answer).bytes(), 2});
        return true;
    }
    // Advances the fake clock by one link tick and releases every queued answer whose countdown
    // has reached zero, in the order they were queued.
    void tick() override
    {
        nowMs += GatewayLink::kTickMs;
        // The index only moves on when nothing was taken, because `takeAt` shifts the later
        // entries down into slot `i`.
        for (qsizetype i = 0; i < m_pending.size();) {
            if (--m_pending[i].ticks <= 0)
                emit bytesArrived(m_pending.takeAt(i).bytes);
            else
                ++i;
        }
    }

    // Picks the written frames whose register matches `reg`, in sending order, whatever their
    // function code.
    QList<QByteArray> framesTo(uint16_t reg) const
    {
        QList<QByteArray> out;
        for (const QByteArray &w : written)
            if (Frame::parse(w).registerNumber() == reg)
                out << w;
        return out;
    }
    // Relies on `written` and `writtenAt` being parallel lists of equal length, which is why the
    // tests always clear both together.
    QList<int> timesOf(uint16_t reg) const
    {
        QList<int> out;
        for (int i = 0; i < written.size(); ++i)
            if (Frame::parse(written[i]).registerNumber() == reg)
                out << writtenAt[i];
        return out;
    }

    // How long a started scan reports itself busy, in fake milliseconds; tests lengthen it to test
    // the clock and the 15-minute limit.
    int scanMs = 3000;
    // Handed out one pair per read of register 0x50F0, in list order; an entry may carry address
    // 255.
    QList<QPair<uint8_t, uint8_t>> results;
    QHash<int, uint8_t> gearType;
    QHash<int, uint32_t> randomAddress;
    QSet<int> collided;
    // Every frame accepted by `write`, with checksum, and beside it in `writtenAt` the value of
    // `nowMs` when it was written.
    QList<QByteArray> written;
    QList<int> writtenAt;
    int nowMs = 0;

private:
    // Builds the reply without checksum. Writes are echoed as the request's first six bytes. A
    // read is answered with the request's first two bytes, then a byte count, then the data bytes.
    // A request the script does not cover gets an empty answer, so nothing is queued and the
    // gateway stays silent.
    QByteArray answerTo(const Frame &request) const
    {
        const QByteArray head = request.bytes().left(2);
        const uint16_t reg = request.registerNumber();
        // The count byte is the number of data bytes that follow, so `read({0, 5})` yields the
        // head followed by 02 00 05.
        const auto read = [&](std::initializer_list<int> bytes) {
            QByteArray a = head;
            a.append(char(bytes.size()));
            for (int b : bytes)
                a.append(char(b));
            return a;
        };
        if (request.function() == p::function::WriteRegister) {
            // An argument of 0xFF stops the scan at once. Any other argument starts one that stays
            // busy for `scanMs` from now; at the default, a start at 40 ms ends at 3040 ms.
            if (reg == p::reg::ScanControl)
                m_scanEnd = request.registerArgument() == 0xFF ? 0 : nowMs + scanMs;
            // A write to 0x50EC rewinds the result cursor, so each reading of the results starts
            // again from the first pair.
            if (reg == 0x50EC)
                m_next = 0;
            return request.bytes().left(6);
        }
        // The state read answers 0x05 while the scan is running and 0x00 once `nowMs` reaches the
        // scan's end, or when no scan was ever started.
        if (reg == p::reg::StatusFlags)
            return read({0, nowMs < m_scanEnd ? 0x05 : 0x00});
        if (reg == 0x50EE)
            return read({0, int(results.size())});
        if (reg == 0x50F0) {
            // Each read moves the cursor on. Reads beyond the scripted results get address 255 and
            // type 0.
            const auto r = m_next < results.size() ? results[m_next] : qMakePair(uint8_t(255), uint8_t(0));
            ++m_next;
            return read({r.first, r.second});
        }
        // Requests to a single gear carry its address in the high byte of the register and the
        // item in the low byte; register 0x0242 is item 0x42 of gear 2.
        const int address = reg >> 8;
        // A collided gear answers every direct query with an exception, cut to three bytes before
        // `write` appends the checksum, and it does so before its type or random address is looked
        // at.
        if (collided.contains(address))
            return Frame::exceptionAnswer(uint8_t(kGateway), 0x43, p::exception::GearNoAnswer).left(3);
        if ((reg & 0xFF) == p::item::DeviceType && gearType.contains(address))
            return read({0, gearType[address]});
        if ((reg & 0xFF) == p::item::RandomAddress && randomAddress.contains(address)) {
            const uint32_t r = randomAddress[address];
            // The 24-bit value goes out low byte first, with a zero third byte and the top byte
            // last: 0x200203 is sent as 03 02 00 20.
            return read({int(r & 0xFF), int(r >> 8 & 0xFF), 0, int(r >> 16)});
        }
        return {};
    }

    struct Pending {
        QByteArray bytes;
        int ticks;
    };
    bool m_open = false;
    QList<Pending> m_pending;
    // These are mutable because `answerTo` is const yet has to record the scan's end and move the
    // result cursor.
    mutable int m_scanEnd = 0;
    mutable int m_next = 0;
};

// One gateway M3 with a single gear M3A1 of model 06. That gear is why row A1 shows "Exist" and
// why adding it is refused as already existing.
const char *const kProject = "[M3]\nNAME=Hall\n[M3A1]\nNAME=Gear1\nMODEL=06\n";
// The Model column is looked up from these entries. In the rows of `results`, that lookup follows
// the type the gateway reported, not the one the gear answers.
const char *const kDeviceTypes = "[DEV-06]\nMODEL=LED driver\n[DEV-08]\nMODEL=Colour driver\n";

struct ScanFixture : DeviceFixture
{
    // The data are rebuilt from the store and the link is opened on the fake gateway before any
    // scan window is built, so a window always starts with an open line.
    explicit ScanFixture(bool manualAdd = false)
        : DeviceFixture(kProject, "", settingsWith(manualAdd), kDeviceTypes)
    {
        data.rebuild(*store);
        link->setTransport(&gateway);
        link->open();
    }
    // Only `manuallyAddId` differs between the two fixtures; it decides whether the window offers
    // the manual-ID row.
    static SoftwareSettings settingsWith(bool manualAdd)
    {
        SoftwareSettings s = quickSettings(500);
        s.manuallyAddId = manualAdd;
        return s;
    }
    // Lets `ms` pass: the link and the scan window tick every 10 ms.
    void step(ScanSlave &scan, int ms)
    {
        // Integer division drops any remainder under one tick. The link ticks first, so an answer
        // released in a tick is already there when the window ticks.
        for (int i = 0; i < ms / GatewayLink::kTickMs; ++i) {
            link->tick();
            scan.tick();
        }
    }
    // `done` is checked before every tick, and the result is checked once more at the end. The
    // default limit of 1,200,000 ms (20 minutes) leaves room for the window's 15-minute
    // abandonment.
    bool stepUntil(ScanSlave &scan, const std::function<bool()> &done, int limitMs = 1200000)
    {
        for (int t = 0; t < limitMs && !done(); t += GatewayLink::kTickMs)
            step(scan, GatewayLink::kTickMs);
        return done();
    }
    // The gear 0..n-1, each of type 6 and answering as such.
    void gearOfType6(int n)
    {
        for (int a = 0; a < n; ++a) {
            gateway.results.append({uint8_t(a), 6});
            gateway.gearType[a] = 6;
            // Gear 0 gets random address 0x100203, gear 1 gets 0x200203, and so on: the top byte
            // counts up from 1 and the low bytes stay fixed.
            gateway.randomAddress[a] = 0x100000u * uint32_t(a + 1) + 0x0203;
        }
    }

    FakeGateway gateway;
};

// Lets the data functions, which sit outside the fixture, build expected frames from hex with the
// fixture's own helper.
QByteArray frame(const char *hex)
{
    return DeviceFixture::frame(hex);
}

}  // namespace

class TestScanSlave : public QObject
{
    Q_OBJECT
private slots:
    void opening();
    void scanClockAndStatePolls();
    void abandonedAfterFifteenMinutes();
    void results_data();
    void results();
    void selectIdListsTheAddressesNotFound();
    void modeQuestions_data();
    void modeQuestions();
    void flashing_data();
    void flashing();
    void flashingNeedsRows();
    void refusedRequestEndsSequence_data();
    void refusedRequestEndsSequence();
    void manualIdRowCheck_data();
    void manualIdRowCheck();
    void addAndChangeId();
    void okDuringScanStops();
    void windowInBothLanguages_data();
    void windowInBothLanguages();
};

// Checks a freshly built window and that building it switches the fixture's polling off until it
// is destroyed.
void TestScanSlave::opening()
{
    ScanFixture f;
    {
        // The inner block destroys the window before the polling check that follows it.
        ScanSlave scan(*f.context, kGateway);
        QVERIFY(!f.poll->isEnabled());
        QCOMPARE(scan.gatewayId(), QStringLiteral("M3"));
        // One ID per short address, M3A0 to M3A63, taken from the gateway ID M3.
        QCOMPARE(scan.addressIds().size(), 64);
        QCOMPARE(scan.addressIds().last(), QStringLiteral("M3A63"));
        QCOMPARE(scan.scanMode(), ScanSlave::ScanMode::Expand);
        QVERIFY(!scan.isDangerConfirmed());
        QVERIFY(!scan.isAddressListEnabled());
        QVERIFY(!scan.isManualAddAvailable());
        QCOMPARE(scan.flashMode(), ScanSlave::FlashMode::AddressingTest);
        QCOMPARE(scan.intervalMs(), 1000);
        QCOMPARE(scan.results().rowCount(), 0);
        QVERIFY(!scan.needsTicks());
    }
    QVERIFY(f.poll->isEnabled());
    // A second fixture with manual adding switched on; only the setting differs from the first.
    ScanFixture manual(true);
    ScanSlave scan(*manual.context, kGateway);
    QVERIFY(scan.isManualAddAvailable());
}

// A scan of 2 min 6.5 s: the clock reads 02:05 after 2 min 5 s, the state was asked for every
// two seconds, a minute's last request ends its log line, and the results are read at the end.
void TestScanSlave::scanClockAndStatePolls()
{
    ScanFixture f;
    // 126.5 s puts the end of the scan between two state polls, so the scan is seen to be over at
    // the poll after it.
    f.gateway.scanMs = 126500;
    f.gearOfType6(2);
    ScanSlave scan(*f.context, kGateway);
    scan.scan();
    // The scan goes ahead after these two questions, so both were accepted.
    QCOMPARE(f.prompter.texts(), (QStringList{"It will take several minutes, but not more than 15 minutes,Are you sure to scan?",
                                              "The mode is only missing short address of device addigned address, Do you want to continue?"}));
    QCOMPARE(scan.step(), ScanSlave::Step::Starting);
    QVERIFY(!scan.controls().scan && !scan.controls().readLast && !scan.controls().add);
    // The first frame on the line is the scan start; its last byte A5 belongs to the default
    // Expand mode, as `modeQuestions` shows.
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Scanning; }, 1000));
    QCOMPARE(f.gateway.written.first(), frame("034650EA00A5"));
    QCOMPARE(scan.statusText(), QStringLiteral("00:00"));
    // Clock and poll times below are measured from the moment the window reports Scanning.
    const int started = f.gateway.nowMs;

    f.step(scan, 125000);
    QCOMPARE(scan.statusText(), QStringLiteral("02:05"));
    QCOMPARE(scan.progress(), 6);   // 1 at each new minute, then one a second
    const QList<int> polls = f.gateway.timesOf(p::reg::StatusFlags);
    QCOMPARE(polls.size(), 63);   // at 1, 3, ..., 125 s
    // The first poll comes about one second after the start, give or take one tick.
    QVERIFY(polls.first() - started <= 1010);
    for (int i = 1; i < polls.size(); ++i)
        QVERIFY2(qAbs(polls[i] - polls[i - 1] - 2000) <= 10, qPrintable(QString::number(polls[i] - polls[i - 1])));
    QCOMPARE(f.gateway.framesTo(p::reg::StatusFlags).first(), frame("034350FE0001"));

    // About 1.5 s of scan remain. The next poll sees the scan has ended, then the results are read
    // and checked.
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }, 20000));
    const QStringList lines = f.log.lines();
    // The log is expected to hold at least four lines; if it does not, they are printed joined by
    // bars.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'|')));
    QVERIFY(lines[0].startsWith(QStringLiteral("M3 Start scan slave  ...  Success. It takes a few minutes to wait ?=?=")));
    QVERIFY(lines[0].endsWith(QStringLiteral("=?\r\n")));
    QCOMPARE(lines[0].count(u'?'), 30);   // 1, 3, ..., 59 s
    QVERIFY(lines[1].startsWith(QStringLiteral("=?=")));
    QVERIFY(lines.contains(QStringLiteral("=?=?=?=?Scan complete.\r\n")));
    QVERIFY(lines.contains(QStringLiteral("Read scan results ...OK.\r\n")));
    QVERIFY(lines.contains(QStringLiteral("Check scan results ...Find 2pcs slave.\r\n")));
    QCOMPARE(scan.results().rowCount(), 2);
    QCOMPARE(scan.countText(), QStringLiteral("2pcs"));
    // By now the progress value has reached 60.
    QCOMPARE(scan.progress(), 60);
    QVERIFY(scan.controls().scan && scan.controls().readLast && scan.controls().add);
    // Only the two opening questions were asked: both gear answer type 6, so no row is marked red
    // and no warning follows.
    QVERIFY(f.prompter.texts().size() == 2);   // no red row, no message
}

void TestScanSlave::abandonedAfterFifteenMinutes()
{
    ScanFixture f;
    // A 20-minute scan outlasts the window's 15-minute limit, so the window gives up first.
    f.gateway.scanMs = 20 * 60 * 1000;
    ScanSlave scan(*f.context, kGateway);
    scan.scan();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));
    // The clock stops at the limit, not at the fake scan's end.
    QCOMPARE(scan.statusText(), QStringLiteral("15:00"));
    QVERIFY(f.log.lines().last().endsWith(QStringLiteral("Scan timeout,please check the communication.\r\n")));
    QCOMPARE(f.prompter.texts().last(), QStringLiteral("Scan timeout,please check the communication."));
    QVERIFY(scan.controls().scan);
    // Nothing is asked after the abandonment.
    const qsizetype sent = f.gateway.written.size();
    f.step(scan, 5000);
    QCOMPARE(f.gateway.written.size(), sent);
}

void TestScanSlave::results_data()
{
    QTest::addColumn<bool>("readLast");
    QTest::addColumn<Found>("found");
    QTest::addColumn<GearTypes>("gearTypes");
    QTest::addColumn<QList<int>>("collided");
    QTest::addColumn<QStringList>("rows");         // ID|Model|Status|TD|Address|random|DT|marks
    QTest::addColumn<QString>("message");

    // The 255 entry costs a 0x50F0 read and counts as an entry but gets no row. Random addresses
    // follow entry positions, so A1, the third entry, gets 0x300203. A1 is in the project and
    // shows "Exist".
    QTest::newRow("address 255 counted, not listed") << true << Found{{0, 6}, {255, 0}, {1, 6}}
        << GearTypes{{0, 6}, {1, 6}} << QList<int>{}
        << QStringList{"M3A0|LED driver||06|0|100203|6|", "M3A1|LED driver|Exist|06|1|300203|6|"} << QString();
    // The model stays the one for gateway type 06 while the DT column shows the gear's 8, and
    // Model is marked. The warning's ID list is blank because no ID is marked.
    QTest::newRow("gateway type 06, gear answers 8: red Model") << false << Found{{5, 6}}
        << GearTypes{{5, 8}} << QList<int>{}
        << QStringList{"M3A5|LED driver||06|5|100203|8|Model"}
        << QStringLiteral("It is detected that the   may an address conflict or communication failure,please check.");
    // The collided gear gets no random address and no DT, only the ID mark, and its ID is named in
    // the warning. Gear 4, the second entry, gets 0x200203.
    QTest::newRow("collision pair at 2: red ID, after a scan") << false << Found{{2, 6}, {4, 8}}
        << GearTypes{{4, 8}} << QList<int>{2}
        << QStringList{"M3A2|LED driver||06|2|||ID", "M3A4|Colour driver||08|4|200203|8|"}
        << QStringLiteral("It is detected that the  M3A2, may an address conflict or communication failure,please check.");
    // Reached by reading the last results instead of scanning; the same collision gives a general
    // warning that names no IDs.
    QTest::newRow("collision pair at 2: red ID, after reading the last results") << true << Found{{2, 6}}
        << GearTypes{} << QList<int>{2}
        << QStringList{"M3A2|LED driver||06|2|||ID"}
        << QStringLiteral("It is detected that the red ID may off line or address conflict or communication failure,red Model inconsistent device types. please check.");
}

void TestScanSlave::results()
{
    QFETCH(bool, readLast);
    QFETCH(Found, found);
    QFETCH(GearTypes, gearTypes);
    QFETCH(QList<int>, collided);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    ScanFixture f;
    f.gateway.results = found;
    f.gateway.gearType = gearTypes;
    int n = 0;
    // Random addresses go by position in `found`, counting from 1 and including any address-255
    // entry, so the expected rows can predict them.
    for (auto [address, type] : found)
        f.gateway.randomAddress[address] = 0x100000u * uint32_t(++n) + 0x0203;
    for (int a : collided)
        f.gateway.collided.insert(a);
    ScanSlave scan(*f.context, kGateway);
    if (readLast)
        scan.readLastResults();
    else
        scan.scan();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));

    // There is one result read per entry, including the 255 placeholder.
    QCOMPARE(f.gateway.framesTo(0x50F0).size(), found.size());
    QCOMPARE(scan.results().entryCount(), found.size());
    QStringList shown;
    for (const ScanResults::Row &r : scan.results().rows()) {
        QString marks = r.idMarked ? QStringLiteral("ID") : QString();
        if (r.modelMarked)
            marks += QStringLiteral("Model");
        // The reported type is shown as two uppercase hex digits, so 6 becomes "06".
        shown << QStringList{r.id, r.model, r.exists ? QStringLiteral("Exist") : QString(),
                             QStringLiteral("%1").arg(r.reportedType, 2, 16, QLatin1Char('0')).toUpper(),
                             QString::number(r.address),
                             r.randomAddress ? QString::number(*r.randomAddress, 16) : QString(),
                             r.gearType ? QString::number(*r.gearType) : QString(), marks}.join(u'|');
    }
    QCOMPARE(shown, rows);
    // Every row was asked for its device type and its random address.
    for (const ScanResults::Row &r : scan.results().rows()) {
        const auto a = uint8_t(r.address);
        // Each listed row got a one-register read of item 0x42 and a two-register read of item
        // 0x4E at its own address.
        QVERIFY(f.gateway.written.contains(Frame::withChecksum(Frame::readRegisters(kGateway, p::reg::make(a, 0x42), 1)).bytes()));
        QVERIFY(f.gateway.written.contains(Frame::withChecksum(Frame::readRegisters(kGateway, p::reg::make(a, 0x4E), 2)).bytes()));
    }
    const QStringList texts = f.prompter.texts();
    // Only a last prompt that starts "It is detected" counts as the warning; otherwise the
    // expected message must be empty.
    QCOMPARE(texts.isEmpty() ? QString() : texts.last().startsWith(QLatin1String("It is detected")) ? texts.last() : QString(), message);
    // The count follows listed rows, not entries: the 255 case shows "2pcs" although three entries
    // were read.
    QCOMPARE(scan.countText(), QStringLiteral("%1pcs").arg(rows.size()));
    QVERIFY(scan.controls().scan && !scan.controls().readLastChecked);
}

void TestScanSlave::selectIdListsTheAddressesNotFound()
{
    ScanFixture f;
    // Gear 0 to 3 are found, so the free IDs run from M3A4 to M3A63, 60 IDs.
    f.gearOfType6(4);
    ScanSlave scan(*f.context, kGateway);
    scan.readLastResults();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));
    QStringList expected;
    for (int a = 4; a < 64; ++a)
        expected << QStringLiteral("M3A%1").arg(a);
    QCOMPARE(scan.selectIdTexts(), expected);
    // The ID box is only enabled in the TestSelectId flash mode.
    QVERIFY(!scan.controls().selectId);
    scan.setFlashMode(ScanSlave::FlashMode::TestSelectId);
    QVERIFY(scan.controls().selectId);
    QCOMPARE(scan.flashModeDescription(), QStringLiteral("Select the ID in the select id box. The slave of the ID has obvious brightness change to indicate the slave position."));
}

void TestScanSlave::modeQuestions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("answers");   // 1 = Yes, 0 = No
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<QByteArray>("startFrame");

    const int expand = int(ScanSlave::ScanMode::Expand);
    const int anew = int(ScanSlave::ScanMode::Anew);
    const int location = int(ScanSlave::ScanMode::Location);
    // A No to either question falls back to Expand, and the start frame carries A5 again.
    QTest::newRow("Anew, No to the second question: the scan sends A5") << anew << QList<int>{1, 0} << expand << QByteArray("034650EA00A5");
    QTest::newRow("Anew, No to the first question") << anew << QList<int>{0} << expand << QByteArray("034650EA00A5");
    QTest::newRow("Anew, Yes and Yes: the scan sends AA") << anew << QList<int>{1, 1} << anew << QByteArray("034650EA00AA");
    // In Location mode the start frame carries the address set with `setLocationAddress` as its
    // last byte.
    QTest::newRow("Location, Yes and Yes: the scan sends the address 0x11") << location << QList<int>{1, 1} << location << QByteArray("034650EA0011");
    QTest::newRow("Location, No to the second question") << location << QList<int>{1, 0} << expand << QByteArray("034650EA00A5");
}

void TestScanSlave::modeQuestions()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, answers);
    QFETCH(int, modeAfter);
    QFETCH(QByteArray, startFrame);

    ScanFixture f;
    ScanSlave scan(*f.context, kGateway);
    QSignalSpy modeChanged(&scan, &ScanSlave::scanModeChanged);
    // Without "Known danger, still operate" the dangerous modes ask nothing and stay off.
    scan.chooseMode(ScanSlave::ScanMode(mode));
    QVERIFY(f.prompter.texts().isEmpty());
    QCOMPARE(scan.scanMode(), ScanSlave::ScanMode::Expand);

    scan.setDangerConfirmed(true);
    for (int a : answers)
        f.prompter.script(a ? Prompter::Answer::Yes : Prompter::Answer::No);
    scan.chooseMode(ScanSlave::ScanMode(mode));
    // As many questions as answers were asked, so a No ends the questioning right away.
    QCOMPARE(f.prompter.texts().size(), answers.size());
    QCOMPARE(scan.scanMode(), ScanSlave::ScanMode(modeAfter));
    QCOMPARE(modeChanged.last().first().value<ScanSlave::ScanMode>(), ScanSlave::ScanMode(modeAfter));
    // The address list is only enabled while Location is the mode.
    QCOMPARE(scan.isAddressListEnabled(), modeAfter == int(ScanSlave::ScanMode::Location));
    // Set before the scan so that the Location start frame carries 0x11.
    scan.setLocationAddress(0x11);

    // The scan asks its own question, then the mode's questions again; Yes to all.
    scan.scan();
    // 100 ms is ten ticks, enough for the start frame to reach the line.
    f.step(scan, 100);
    QCOMPARE(f.gateway.written.first(), frame(startFrame.constData()));
}

void TestScanSlave::flashing_data()
{
    QTest::addColumn<int>("flashMode");
    QTest::addColumn<bool>("minBox");
    QTest::addColumn<int>("intervalIndex");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<int>("intervalMs");

    // Turns the hex strings into full frames so whole lists of writes can be compared at once.
    const auto frames = [](std::initializer_list<const char *> hex) {
        QList<QByteArray> out;
        for (const char *h : hex)
            out << frame(h);
        return out;
    };
    // Interval index 1 is 1000 ms and index 0 is 500 ms. A selected row of -1 means no row is
    // selected.
    QTest::newRow("Installation test, Min + Max at 1 s: 50 05 / 50 06 every second")
        << int(ScanSlave::FlashMode::InstallationTest) << true << 1 << -1
        << frames({"034650000000", "034650000005", "034650000006", "034650000005", "034650000006"}) << 1000;
    QTest::newRow("Addressing test, OFF + Max at 0.5 s on row 1 (A1)")
        << int(ScanSlave::FlashMode::AddressingTest) << false << 0 << 1
        << frames({"034650000000", "034601000005", "034650000000", "034601000005", "034650000000"}) << 500;
    QTest::newRow("Flowing light, Min + Max: a pass of maximum, then a pass of minimum")
        << int(ScanSlave::FlashMode::FlowingLight) << true << 0 << -1
        << frames({"034650000000", "034600000005", "034601000005", "034600000006", "034601000006"}) << 500;
    QTest::newRow("Running light, OFF + Max: maximum then off, row by row")
        << int(ScanSlave::FlashMode::RunningLight) << false << 0 << -1
        << frames({"034650000000", "034600000005", "034600000000", "034601000005", "034601000000"}) << 500;
    QTest::newRow("Test select ID, OFF + Max: the first free address A2")
        << int(ScanSlave::FlashMode::TestSelectId) << false << 0 << -1
        << frames({"034650000000", "034602000005", "034650000000", "034602000005", "034650000000"}) << 500;
}

void TestScanSlave::flashing()
{
    QFETCH(int, flashMode);
    QFETCH(bool, minBox);
    QFETCH(int, intervalIndex);
    QFETCH(int, selectedRow);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, intervalMs);

    ScanFixture f;
    f.gearOfType6(2);
    ScanSlave scan(*f.context, kGateway);
    scan.readLastResults();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));
    // The frames and log lines of the reading are dropped, so only the flashing is compared.
    f.gateway.written.clear();
    f.gateway.writtenAt.clear();
    f.log.clear();

    scan.setIntervalIndex(intervalIndex);
    scan.setFlashMode(ScanSlave::FlashMode(flashMode));
    if (selectedRow >= 0)
        scan.selectRow(selectedRow);
    scan.setFlashBox(minBox ? ScanSlave::FlashBox::MinMax : ScanSlave::FlashBox::OffMax, true);
    QVERIFY(scan.isFlashing());
    QVERIFY(!scan.controls().intervalList && !scan.controls().modeList);
    // Time for one interval fewer than the frames expected, plus 100 ms of slack: at 500 ms and
    // five frames, 2100 ms or 210 ticks.
    f.step(scan, intervalMs * (int(frames.size()) - 1) + 100);
    QCOMPARE(f.gateway.written, frames);
    // The gap after the first frame is not checked; from the second frame on, each follows the
    // last by exactly one interval.
    for (int i = 2; i < f.gateway.writtenAt.size(); ++i)
        QCOMPARE(f.gateway.writtenAt[i] - f.gateway.writtenAt[i - 1], intervalMs);
    // The first frame switches everything off, and its log line comes first.
    QVERIFY(f.log.lines().first().startsWith(QStringLiteral("M3 OFF ... OK.\r\n")));
    QVERIFY(f.log.lines().last().endsWith(QStringLiteral("... OK.\r\n")));

    // Unchecking stops the flashing and gives the lists back.
    scan.setFlashBox(minBox ? ScanSlave::FlashBox::MinMax : ScanSlave::FlashBox::OffMax, false);
    QVERIFY(!scan.isFlashing());
    QVERIFY(scan.controls().intervalList && scan.controls().modeList);
    // Counts the frames sent, so the check below can show that nothing more goes out after
    // unchecking.
    const qsizetype sent = f.gateway.written.size();
    f.step(scan, 3000);
    QCOMPARE(f.gateway.written.size(), sent);
}

void TestScanSlave::flashingNeedsRows()
{
    ScanFixture f;
    ScanSlave scan(*f.context, kGateway);
    // With no rows the box cannot be checked: a prompt explains why and nothing is sent.
    scan.setFlashBox(ScanSlave::FlashBox::OffMax, true);
    QVERIFY(!scan.isFlashing());
    QCOMPARE(f.prompter.texts(), QStringList{"Please scan the slave first or read the scanning results and display them in the list"});
    f.step(scan, 2000);
    QVERIFY(f.gateway.written.isEmpty());
}

void TestScanSlave::refusedRequestEndsSequence_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("message");
    // Only the refusal during state polling produces the "Gateway not response" prompt; the other
    // cases end silently.
    QTest::newRow("port closed while the scan state is asked for") << "state" << "Gateway not response,Scan failure.Please check the communication.";
    QTest::newRow("port closed between two results") << "results" << QString();
    QTest::newRow("ring full at the prepare request") << "ringFull" << QString();
}

void TestScanSlave::refusedRequestEndsSequence()
{
    QFETCH(QString, when);
    QFETCH(QString, message);

    ScanFixture f;
    f.gearOfType6(3);
    ScanSlave scan(*f.context, kGateway);
    if (when == QLatin1String("state")) {
        scan.scan();
        // The link is closed while the window waits between state polls.
        QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::PollingState; }));
        f.link->close();
    } else if (when == QLatin1String("results")) {
        scan.readLastResults();
        // Stopping after the first row closes the line in the middle of reading the results.
        QVERIFY(f.stepUntil(scan, [&] { return scan.results().rowCount() == 1; }));
        f.link->close();
    } else {
        // Another window has filled the ring; the gateway takes long to answer it.
        f.transport->close();
        // Fills every ring slot with a 500 ms request to address 9, so the window's first request
        // finds no free slot.
        for (int i = 0; i < GatewayLink::kRingSlots; ++i)
            f.link->send(requester::Generic, 0, Frame::readRegisters(9, p::reg::Version, 1), 500, QString());
        scan.readLastResults();
    }
    // No tick runs after the refusal, so the sequence must end inside the call that met it.
    QCOMPARE(scan.step(), ScanSlave::Step::Idle);
    QVERIFY(f.log.lines().last().endsWith(QStringLiteral("Time-out, Scan failure.\r\n")));
    // `value(0)` gives an empty string when no such prompt exists, which is what the rows with an
    // empty message expect.
    QCOMPARE(f.prompter.texts().filter(QStringLiteral("Gateway not response")).value(0), message);
    QVERIFY(scan.controls().scan && scan.controls().readLast && !scan.needsTicks());
    // Nothing waits any more: the window may be closed and is done.
    QSignalSpy refresh(&scan, &ScanSlave::refreshRequested);
    // With nothing pending, closing asks once for a refresh.
    scan.close();
    QCOMPARE(refresh.size(), 1);
}

void TestScanSlave::manualIdRowCheck_data()
{
    QTest::addColumn<int>("answeredType");   // -1: the gear does not answer
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("marks");
    QTest::newRow("answers DT6 as chosen") << 6 << QStringList() << "";
    QTest::newRow("answers 8 though DT6 was chosen")
        << 8 << QStringList{"It is detected that the M3A2 slave inconsistent device types ,please check."} << "Model";
    QTest::newRow("silent") << -1
        << QStringList{"It is detected that the M3A2 slave may off line or address conflict or communication failure,please check."} << "ID";
}

void TestScanSlave::manualIdRowCheck()
{
    QFETCH(int, answeredType);
    QFETCH(QStringList, messages);
    QFETCH(QString, marks);

    ScanFixture f(true);
    f.gearOfType6(2);
    ScanSlave scan(*f.context, kGateway);
    scan.readLastResults();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));
    // Address 2 is the first free one. It either answers with the chosen type and a known random
    // address, or it answers every query with an exception.
    if (answeredType >= 0) {
        f.gateway.gearType[2] = uint8_t(answeredType);
        f.gateway.randomAddress[2] = 0xABCDEF;
    } else {
        f.gateway.collided.insert(2);
    }
    // The frames of the reading are dropped, so only the checks of the manual row are compared
    // below.
    f.gateway.written.clear();
    f.gateway.writtenAt.clear();

    // Adding by hand is first confirmed with one question; its text is checked next.
    QVERIFY(scan.confirmManualAdd());
    QCOMPARE(f.prompter.texts(), QStringList{"Adding the ID manually is not the slave searched by the gateway, which may cause confusion of the slave id conflict. are you sure want to add it"});
    AddId addId(*f.context, scan.results());
    QCOMPARE(addId.idTexts().first(), QStringLiteral("M3A2"));
    // 62 IDs remain once A0 and A1 are taken; the first free one, M3A2, is offered first.
    QCOMPARE(addId.idTexts().size(), 62);
    // There is one device type per byte value, named in the form "DT255".
    QCOMPARE(AddId::deviceTypeTexts().size(), 256);
    QCOMPARE(AddId::deviceTypeTexts().at(255), QStringLiteral("DT255"));
    QCOMPARE(addId.deviceType(), 6);
    const int row = addId.accept();
    // The new row goes after A0 and A1, at index 2, and entry 2 belongs to address 2.
    QCOMPARE(row, 2);
    QCOMPARE(scan.results().row(row).model, QStringLiteral("LED driver"));
    QCOMPARE(scan.results().entryOfAddress(2), 2);
    const int added = f.gateway.nowMs;
    scan.manualRowAdded(row);
    // 1300 ms covers the reads at 200 and 700 ms and the check at 1200 ms, with a tick to spare.
    f.step(scan, 1300);

    // Its device type 200 ms later, its random address 500 ms after that, the check at 1200 ms.
    QCOMPARE(f.gateway.written, (QList<QByteArray>{frame("034302420001"), frame("0343024E0002")}));
    // (queued at 200 ms, on the line at the link's next tick)
    QVERIFY(f.gateway.writtenAt.first() - added >= 200 && f.gateway.writtenAt.first() - added <= 210);
    // Both reads go out on a tick, so they are exactly 500 ms apart.
    QCOMPARE(f.gateway.writtenAt.last() - f.gateway.writtenAt.first(), 500);
    // The first prompt was the confirmation; the rest are the row check's findings.
    QCOMPARE(f.prompter.texts().mid(1), messages);
    const ScanResults::Row &r = scan.results().row(row);
    QCOMPARE(QString(r.idMarked ? "ID" : r.modelMarked ? "Model" : ""), marks);
    // A random address is kept only when the gear answered.
    if (answeredType >= 0)
        QCOMPARE(r.randomAddress.value_or(0), 0xABCDEFu);
    QCOMPARE(scan.step(), ScanSlave::Step::Idle);
}

void TestScanSlave::addAndChangeId()
{
    ScanFixture f;
    // Gear 1 has type 06 and is in the project; gear 5 has type 01 and is not.
    f.gateway.results = {{1, 6}, {5, 1}};
    ScanSlave scan(*f.context, kGateway);
    scan.readLastResults();
    QVERIFY(f.stepUntil(scan, [&] { return scan.step() == ScanSlave::Step::Idle; }));
    QSignalSpy requested(&scan, &ScanSlave::gearDialogRequested);
    const int before = int(f.prompter.texts().size());
    // With no row selected, both add and change ID refuse with the same prompt.
    scan.add();
    scan.changeId();
    QCOMPARE(f.prompter.texts().mid(before), (QStringList{"Please select one slave.", "Please select one slave."}));
    scan.selectRow(0);   // M3A1 is in the project
    // The status line shows the selected row's short ID.
    QCOMPARE(scan.statusText(), QStringLiteral("A1"));
    scan.add();
    QCOMPARE(f.prompter.texts().last(), QStringLiteral("The device already exists."));
    // Change ID on A1 goes ahead, and add on A5 follows.
    scan.changeId();
    scan.selectRow(1);
    scan.add();
    QCOMPARE(requested.size(), 2);
    // The first argument is 1 for a change of ID and 0 for an add. The second is built as "A", the
    // address, "T" and the two-digit type.
    QCOMPARE(requested[0], (QList<QVariant>{1, QStringLiteral("A1T06")}));
    QCOMPARE(requested[1], (QList<QVariant>{0, QStringLiteral("A5T01")}));
}

void TestScanSlave::okDuringScanStops()
{
    ScanFixture f;
    f.gateway.scanMs = 60000;
    // Held in a pointer so the window can be destroyed partway through, to check that doing so
    // shows no prompt.
    auto scan = std::make_unique<ScanSlave>(*f.context, kGateway);
    QSignalSpy refresh(scan.get(), &ScanSlave::refreshRequested);
    scan->scan();
    QVERIFY(f.stepUntil(*scan, [&] { return scan->step() == ScanSlave::Step::Scanning; }));
    f.step(*scan, 3000);
    // Closing mid-scan switches polling back on at once and asks for no refresh. The stop frame,
    // with argument FF, only reaches the line once the fixture settles.
    scan->close();
    QVERIFY(f.poll->isEnabled());
    QCOMPARE(refresh.size(), 0);
    QVERIFY(!scan->needsTicks());
    f.settle();
    QCOMPARE(f.gateway.written.last(), frame("034650EA00FF"));
    QVERIFY(f.log.lines().last().endsWith(QStringLiteral("Stop scan.")));
    scan.reset();
    // The stop and any requests still in flight end after the window is gone, without a gateway
    // prompt.
    f.settle();
    QVERIFY(f.prompter.texts().filter(QStringLiteral("Gateway")).isEmpty());
}

void TestScanSlave::windowInBothLanguages_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// The window through its controls: a scan with a collision pair and a gear of another type, the
// red cells, and nothing cut off in either language, during and after the scan.
void TestScanSlave::windowInBothLanguages()
{
    QFETCH(bool, chinese);
    // Chinese translations are only set up for the Chinese row.
    std::optional<ChineseRun> chineseRun;
    if (chinese)
        chineseRun.emplace();
    ScanFixture f(true);
    f.gateway.scanMs = 65000;
    // Six gear: gear 4 answers type 8 and gear 2 collides, which gives a red Model cell in row 4
    // and a red ID cell in row 2.
    f.gearOfType6(6);
    f.gateway.gearType[4] = 8;
    f.gateway.collided.insert(2);
    CScanSlave window(*f.context, kGateway);
    QSignalSpy refresh(&window, &CScanSlave::refreshRequested);
    window.show();
    const auto button = [&](const char *name) { return window.findChild<QPushButton *>(QLatin1String(name)); };
    QVERIFY(button("manualAdd")->isVisible());
    // The Anew button stays disabled until the danger box is checked.
    QVERIFY(!window.findChild<QRadioButton *>(QStringLiteral("anew"))->isEnabled());
    window.findChild<QCheckBox *>(QStringLiteral("danger"))->click();
    QVERIFY(window.findChild<QRadioButton *>(QStringLiteral("anew"))->isEnabled());

    // Screenshots are only saved when this environment variable names a folder.
    const QString shots = qEnvironmentVariable("LUMARO_SCREENSHOT_DIR");
    const QString language = chinese ? QStringLiteral("-zh_CN") : QStringLiteral("-en");
    QStringList cut;
    // Pending layout requests are processed first, so the check measures the final sizes. Cut-off
    // widgets are collected, not failed on at once, so all of them are reported at the end.
    const auto look = [&](const QString &name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        cut += widgetfit::cutOff(&window);
        if (!shots.isEmpty())
            window.grab().save(QDir(shots).filePath(name + language + QStringLiteral(".png")));
    };
    look(QStringLiteral("scan-slave-open"));

    button("scan")->click();
    QVERIFY(!button("scan")->isEnabled());
    QVERIFY(window.isTimerRunning());
    // 37.1 s of ticks after the start puts the clock at 00:37.
    f.step(window.logic(), 37100);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("00:37"));
    look(QStringLiteral("scan-slave-scanning"));
    QVERIFY(f.stepUntil(window.logic(), [&] { return window.logic().step() == ScanSlave::Step::Idle; }));
    QCOMPARE(window.list()->rowCount(), 6);
    const QColor red(255, 0, 0);
    QCOMPARE(window.list()->item(2, CScanSlave::ColId)->foreground().color(), red);
    QCOMPARE(window.list()->item(4, CScanSlave::ColModel)->foreground().color(), red);
    // Unmarked cells keep no foreground brush at all, not a red one.
    QVERIFY(window.list()->item(0, CScanSlave::ColId)->foreground().style() == Qt::NoBrush);
    QCOMPARE(window.list()->item(1, CScanSlave::ColStatus)->text(),
             chinese ? chineseRun->text("CScanSlave", "Exist") : QStringLiteral("Exist"));
    QCOMPARE(window.list()->item(4, CScanSlave::ColDt)->text(), QStringLiteral("8"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("6pcs"));
    QVERIFY(button("scan")->isEnabled() && !window.isTimerRunning());
    window.list()->selectRow(3);
    // Selecting a row does not emit `cellClicked`, so the click is emitted by hand to reach the
    // window's handler.
    emit window.list()->cellClicked(3, 0);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("A3"));
    look(QStringLiteral("scan-slave-done"));

    // The manual-ID dialog in this language.
    CAddId addId(*f.context, window.results(), &window);
    addId.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    cut += widgetfit::cutOff(&addId);
    QCOMPARE(addId.findChild<QComboBox *>(QStringLiteral("deviceType"))->currentText(), QStringLiteral("DT6"));
    // Gear 0 to 5 were found, so the dialog offers M3A6 first, with DT6 as the type.
    QCOMPARE(addId.findChild<QComboBox *>(QStringLiteral("id"))->currentText(), QStringLiteral("M3A6"));
    if (!shots.isEmpty())
        addId.grab().save(QDir(shots).filePath(QStringLiteral("add-id") + language + QStringLiteral(".png")));
    addId.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    // The added row goes after the six found ones, so the list grows to seven.
    QCOMPARE(addId.addedRow(), 6);
    QCOMPARE(window.list()->rowCount(), 7);

    // OK asks for one refresh and switches polling back on.
    button("ok")->click();
    QCOMPARE(refresh.size(), 1);
    QVERIFY(f.poll->isEnabled());
    // Every cut-off widget from both dialogs and all views is listed on failure.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (chinese)
        QVERIFY_ALL_TRANSLATED(*chineseRun);
}

LUMARO_TEST_MAIN(TestScanSlave)
#include "tst_scanslave.moc"
