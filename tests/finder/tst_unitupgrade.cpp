// The network upgrade with a driven clock against a simulated unit in-process (unit-sim's
// SimUnit): the datagrams in order, the waits, the attempts, the texts and the progress, the
// refusals of a file, and answers that must not count.
#include "finderfiles.h"
#include "findertestsupport.h"
#include "simunit.h"
#include "testfiles.h"
#include "unitfinder.h"
#include "unitupgrade.h"
#include "upgradefile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tessaro;
using findertest::CountingPrescan;
using findertest::FakeClock;
using findertest::RecordingPort;
using findertest::ScriptedPrompter;
namespace ud = tessaro::upgradedatagram;

namespace {

constexpr quint8 kModel = 0x80;

QByteArray image(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 13 + i / 32) & 0xFF);
    return b;
}

// A discovery answer of the simulated unit, so that the finder lists it.
lumaro::unitsim::UnitParameters unitParameters()
{
    lumaro::unitsim::UnitParameters p;
    p.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x01};
    p.ip = findertest::kUnitAddress;
    p.type = kModel;
    p.version = 3;
    p.name = "Hall";
    return p;
}

QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' '));
}

}  // namespace

class TestUnitUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wholeUpgrade();
    void pauseBetweenBlocksOnly();
    void lostAnswersAreSentAgain_data();
    void lostAnswersAreSentAgain();
    void answersThatDoNotCount_data();
    void answersThatDoNotCount();
    void refusedFiles_data();
    void refusedFiles();
    void unitOfAnotherModel();
    void largerImageReachesTheUnitWhole();
    void cancelStopsAtOnce();
    void unsentDatagramsCostAttempts();

private:
    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("fw.upda"));
    std::unique_ptr<UnitUpgrade> upgrade(const QString &path, quint8 model = kModel);
    // Delivers the unit's answers and moves the clock to each wake until the upgrade ends or
    // `limitMs` of driven time have passed.
    void drive(UnitUpgrade &u, qint64 limitMs = 10 * 60 * 1000);
    QList<QByteArray> sentTo() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingPort m_port;
    ScriptedPrompter m_prompter;
    CountingPrescan m_prescan;
    FakeClock m_clock;
    std::unique_ptr<FinderFiles> m_files;
    std::unique_ptr<UnitFinder> m_finder;
    std::unique_ptr<lumaro::unitsim::SimUnit> m_unit;
    QList<QByteArray> m_answers;   // on their way to the finder
    // Decides for the n-th datagram sent (from 0) whether its answer is lost.
    std::function<bool(int)> m_lose;
    // Changes an answer on its way (a damage, a late answer); by default nothing.
    std::function<QList<QByteArray>(int, const QByteArray &)> m_alter;
    QList<qint64> m_sentAt;
};

void TestUnitUpgrade::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_port = RecordingPort();
    m_prompter = ScriptedPrompter();
    m_clock = FakeClock();
    m_files = std::make_unique<FinderFiles>(m_dir->path());
    m_finder = std::make_unique<UnitFinder>(m_port, m_prompter, m_prescan, *m_files);
    m_unit = std::make_unique<lumaro::unitsim::SimUnit>(unitParameters());
    m_answers.clear();
    m_sentAt.clear();
    m_lose = [](int) { return false; };
    m_alter = [](int, const QByteArray &a) { return QList<QByteArray>{a}; };
    m_port.reply = [this](const RecordingPort::Sent &sent) {
        const int n = int(m_port.sent.size()) - 1;
        m_sentAt << m_clock.now;
        QCOMPARE(sent.port, quint16(1500));
        const QByteArray answer = lumaro::unitsim::SimUnit::isDiscovery(sent.bytes)
                                      ? m_unit->discoveryAnswer()
                                      : m_unit->upgrade(sent.bytes).answer;
        if (!answer.isEmpty() && !m_lose(n))
            m_answers << m_alter(n, answer);
    };
    m_finder->scan(kLimitedBroadcast);
    while (!m_answers.isEmpty())
        m_port.deliver(m_answers.takeFirst());
    QCOMPARE(m_finder->count(), 1);
    m_port.sent.clear();
    m_sentAt.clear();
}

void TestUnitUpgrade::cleanup()
{
    m_finder.reset();
}

QString TestUnitUpgrade::file(const QByteArray &bytes, const QString &name)
{
    const QString path = QDir(m_dir->path()).filePath(name);
    if (!writeAll(path, bytes))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

std::unique_ptr<UnitUpgrade> TestUnitUpgrade::upgrade(const QString &path, quint8 model)
{
    auto u = std::make_unique<UnitUpgrade>(*m_finder, m_prompter, m_clock, findertest::kUnitAddress, model);
    u->chooseFile(path, QFileInfo(path).size());
    return u;
}

void TestUnitUpgrade::drive(UnitUpgrade &u, qint64 limitMs)
{
    const qint64 end = m_clock.now + limitMs;
    while (m_clock.now <= end) {
        if (!m_answers.isEmpty()) {
            m_port.deliver(m_answers.takeFirst());
            continue;
        }
        if (!u.isRunning())
            return;
        m_clock.now += u.msToNextWake();
        u.tick();
    }
}

QList<QByteArray> TestUnitUpgrade::sentTo() const
{
    QList<QByteArray> out;
    for (const auto &s : m_port.sent) {
        if (s.address != findertest::kUnitAddress)
            qWarning("sent elsewhere");
        out << s.bytes;
    }
    return out;
}

void TestUnitUpgrade::wholeUpgrade()
{
    const QByteArray plain = image(64);
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, plain)));
    QCOMPARE(u->percent(), QStringLiteral("0%"));
    QCOMPARE(u->imageSize(), 64);

    // What the window shows at every change, and the datagram then sent.
    QStringList shown;
    connect(u.get(), &UnitUpgrade::changed, this, [&] {
        const QString line = u->status() + QLatin1Char('|') + u->percent() + QLatin1Char('|') + QString::number(u->progress());
        if (shown.isEmpty() || shown.last() != line)
            shown << line;
    });
    u->start();
    QVERIFY(u->isRunning());
    QVERIFY(!u->isUpdateEnabled());
    QCOMPARE(u->warning(), QStringLiteral("Device update process, do not disconnect the power!"));
    drive(*u);

    QCOMPARE(u->result(), UnitUpgrade::Result::Complete);
    const lumaro::UpgradeFile f = lumaro::UpgradeFile::fromBytes(lumaro::UpgradeFile::make(kModel, plain), kModel);
    const QList<QByteArray> expected{
        ud::start(kModel, 64), ud::block(0, f.lineBlock(0)), ud::block(32, f.lineBlock(32)), ud::check(64, f.checksum()),
        ud::reset()};
    QCOMPARE(sentTo(), expected);
    QCOMPARE(hex(sentTo()[3]).left(14), QStringLiteral("32 05 00 00 40"));   // n = 64 as 00 00 40

    QCOMPARE(shown.first(), QStringLiteral("Ready to upgrade...|0%|0"));
    QVERIFY(shown.contains(QStringLiteral(" Upgrading, please wait...|0%|0")));
    QVERIFY(shown.contains(QStringLiteral(" Upgrading, please wait...|50%|50")));
    QVERIFY(shown.contains(QStringLiteral("Checking...|100%|100")));
    QVERIFY(shown.contains(QStringLiteral("Reset...|100%|100")));
    QVERIFY(shown.contains(QStringLiteral("Device is self check, please wait...|100%|101")));
    QVERIFY(shown.contains(QStringLiteral("Device is self check, please wait...|100%|119")));
    QCOMPARE(shown.last(), QStringLiteral("Upgrade is complete!|100%|120"));
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Upgrade complete!")});
    QVERIFY(u->isUpdateEnabled());
    QVERIFY(u->warning().isEmpty());

    // The self-check wait is ten seconds from the reset's answer.
    QCOMPARE(m_clock.now - m_sentAt.last(), qint64(10000));
    // The unit took the image: it restarts with the new firmware.
    QVERIFY(m_unit->imageChecked());
    QVERIFY(m_unit->restart().contains(QLatin1String("version 4")));
}

void TestUnitUpgrade::pauseBetweenBlocksOnly()
{
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(96))));
    u->start();
    drive(*u);
    QCOMPARE(u->result(), UnitUpgrade::Result::Complete);
    // start, 3 blocks, check, reset: 10 ms before the second and the third block, none elsewhere.
    QCOMPARE(m_sentAt.size(), 6);
    QList<qint64> gaps;
    for (int i = 1; i < m_sentAt.size(); ++i)
        gaps << m_sentAt[i] - m_sentAt[i - 1];
    QCOMPARE(gaps, (QList<qint64>{0, 10, 10, 0, 0}));
}

void TestUnitUpgrade::lostAnswersAreSentAgain_data()
{
    QTest::addColumn<QList<int>>("lost");   // datagrams (from 0) whose answers are lost
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("complete");
    // Datagrams: 0 start, 1 block 0, 2 block 32, 3 check, 4 reset; a repeat shifts the rest.
    QTest::newRow("start answered at its second attempt") << QList<int>{0} << 6 << true;
    QTest::newRow("block 32 answered at its fourth attempt") << QList<int>{2, 3, 4} << 8 << true;
    QTest::newRow("start unanswered four times") << QList<int>{0, 1, 2, 3} << 4 << false;
    QTest::newRow("block 0 unanswered four times") << QList<int>{1, 2, 3, 4} << 5 << false;
    QTest::newRow("check unanswered four times") << QList<int>{3, 4, 5, 6} << 7 << false;
    QTest::newRow("reset unanswered four times") << QList<int>{4, 5, 6, 7} << 8 << false;
}

void TestUnitUpgrade::lostAnswersAreSentAgain()
{
    QFETCH(QList<int>, lost);
    QFETCH(int, sent);
    QFETCH(bool, complete);
    m_lose = [lost](int n) { return lost.contains(n); };
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(64))));
    u->start();
    drive(*u);
    QCOMPARE(int(m_port.sent.size()), sent);
    QCOMPARE(u->result(), complete ? UnitUpgrade::Result::Complete : UnitUpgrade::Result::Failed);
    // An attempt waits 5 s for its answer; a repeat is the same datagram.
    for (int n : lost)
        if (n + 1 < m_port.sent.size()) {
            QCOMPARE(m_sentAt[n + 1] - m_sentAt[n], qint64(5000));
            QCOMPARE(m_port.sent[n + 1].bytes, m_port.sent[n].bytes);
        }
    if (!complete) {
        QCOMPARE(u->status(), QStringLiteral("Device is not responding, timeout!"));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Upgrade  fails!")});
        QVERIFY(u->progress() < UnitUpgrade::kProgressMax);
        QVERIFY(u->isUpdateEnabled());
    }
}

void TestUnitUpgrade::answersThatDoNotCount_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a damaged block answer (its CRC shows it)") << "damage";
    QTest::newRow("a block answer 31 04 4E") << "refuse";
    QTest::newRow("an answer from port 1501") << "port";
    QTest::newRow("the start answer again, late, while block 32 waits") << "late";
}

void TestUnitUpgrade::answersThatDoNotCount()
{
    QFETCH(QString, change);
    const QByteArray startAnswer = ud::withCrc(QByteArray::fromHex("300159"));
    // The answer to datagram 2 (block 32) is replaced: the block is sent again after 5 s.
    m_alter = [&](int n, const QByteArray &a) -> QList<QByteArray> {
        if (n != 2)
            return {a};
        QByteArray b = a;
        if (change == QLatin1String("damage"))
            b[3] = char(b[3] ^ 0x01);
        else if (change == QLatin1String("refuse"))
            b = ud::withCrc(QByteArray::fromHex("31044E000020"));
        else if (change == QLatin1String("late"))
            b = startAnswer;
        else
            return {};
        return {b};
    };
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(64))));
    if (change == QLatin1String("port")) {
        // The real answer is lost and a copy arrives from another port.
        m_lose = [](int n) { return n == 2; };
        m_port.reply = [this, inner = m_port.reply](const RecordingPort::Sent &s) {
            inner(s);
            if (m_port.sent.size() == 3)
                m_port.deliver(ud::withCrc(QByteArray::fromHex("310459000020")), 1501);
        };
    }
    u->start();
    drive(*u);
    QCOMPARE(u->result(), UnitUpgrade::Result::Complete);
    QCOMPARE(m_port.sent.size(), 6);
    QCOMPARE(m_port.sent[3].bytes, m_port.sent[2].bytes);
    QCOMPARE(m_sentAt[3] - m_sentAt[2], qint64(5000));
}

void TestUnitUpgrade::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QByteArray good = lumaro::UpgradeFile::make(kModel, image(64));
    QByteArray otherModel = lumaro::UpgradeFile::make(0x79, image(64));
    QByteArray badCrc = good;
    badCrc[3] = char(badCrc[3] ^ 0x01);
    QTest::newRow("byte 0 is 79, the unit 80") << otherModel << "fw.upda" << "Error ! File is not the device.";
    QTest::newRow("65 image bytes") << good + 'x' << "fw.upda" << "File read error!";
    QTest::newRow("a wrong checksum") << badCrc << "fw.upda" << "File error!";
    QTest::newRow("not .upda") << good << "fw.bin" << "File error!";
    QTest::newRow("four bytes, no image") << good.left(4) << "fw.upda" << "File error!";
}

void TestUnitUpgrade::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const auto u = upgrade(file(bytes, name));
    u->start();
    QVERIFY(!u->isRunning());
    QCOMPARE(u->result(), UnitUpgrade::Result::Failed);
    QCOMPARE(u->status(), message);
    QVERIFY(m_port.sent.isEmpty());
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Upgrade  fails!")});
    QVERIFY(u->isUpdateEnabled());
}

void TestUnitUpgrade::unitOfAnotherModel()
{
    // The row says 79, the unit is an 80: it refuses the start with 'N', which counts as no
    // answer, four times.
    const auto u = upgrade(file(lumaro::UpgradeFile::make(0x79, image(64))), 0x79);
    u->start();
    drive(*u);
    QCOMPARE(m_port.sent.size(), 4);
    QCOMPARE(u->status(), QStringLiteral("Device is not responding, timeout!"));
}

void TestUnitUpgrade::largerImageReachesTheUnitWhole()
{
    // 300 blocks, every fifth answer lost once: the unit still checks the image it got.
    m_lose = [](int n) { return n % 5 == 4; };
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(300 * 32))));
    u->start();
    drive(*u);
    QCOMPARE(u->result(), UnitUpgrade::Result::Complete);
    QVERIFY(m_unit->imageChecked());
    QCOMPARE(m_unit->blocksReceived(), 300);
}

void TestUnitUpgrade::cancelStopsAtOnce()
{
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(64))));
    u->start();
    m_port.deliver(m_answers.takeFirst());   // start accepted, block 0 sent
    QCOMPARE(m_port.sent.size(), 2);
    u->cancel();
    QVERIFY(!u->isRunning());
    QCOMPARE(u->msToNextWake(), qint64(-1));
    // Its answer and the time passing send nothing more.
    m_port.deliver(m_answers.takeFirst());
    m_clock.now += 60000;
    u->tick();
    QCOMPARE(m_port.sent.size(), 2);
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestUnitUpgrade::unsentDatagramsCostAttempts()
{
    const auto u = upgrade(file(lumaro::UpgradeFile::make(kModel, image(64))));
    m_port.failSends = true;
    u->start();
    drive(*u);
    QCOMPARE(u->result(), UnitUpgrade::Result::Failed);
    // Four attempts of 5 s, and one message at the end instead of a box for each.
    QCOMPARE(m_clock.now, qint64(1000 + 4 * 5000));
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Upgrade  fails!")});
}

TESSARO_TEST_GUILESS_MAIN(TestUnitUpgrade)
#include "tst_unitupgrade.moc"
