// The simulated gateway's side of a firmware upgrade: the four steps with their answers, the
// refusals, the silent restart and the version of the new image.
#include "frame.h"
#include "installation.h"
#include "protocol.h"
#include "simline.h"
#include "simupgrade.h"
#include "upgradefile.h"

#include <QTest>

using lumaro::Frame;
using lumaro::UpgradeFile;
using namespace lumaro::sim;

namespace {

// The model byte that `Upgrade` builds its images for by default; the refusal rows build their
// other image with 0x79, which the gateway of MODEL=80 turns away.
constexpr uint8_t kModel = 0x80;

// Pads the hex text to six digits before decoding, so the value comes out as three bytes, high
// first: 64 gives "000040", then 00 00 40.
QByteArray hex3(int v)
{
    return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(6, '0'));
}

// An image of `size` bytes that begins with `head`.
QByteArray image(int size, QByteArray head = QByteArray())
{
    // Any `head` is kept as it is, and the rest is filled by position with `i * 13 + 5`, cut to a
    // byte: byte 20 is 265, stored as 0x09.
    QByteArray b = head;
    for (int i = int(b.size()); i < size; ++i)
        b.append(char(i * 13 + 5));
    return b;
}

// Packs the plain image with `make` for a model, reads it back with `fromBytes`, and builds each
// request from the parsed file; the frames carry no checksum, because `ask` adds it.
struct Upgrade {
    UpgradeFile file;

    explicit Upgrade(const QByteArray &plain, uint8_t model = kModel)
        : file(UpgradeFile::fromBytes(UpgradeFile::make(model, plain), model))
    {
    }
    // Gateway address, two fixed bytes, the file's model and the image size: a 96-byte image for
    // 0x80 gives 01 70 04 80 00 00 60.
    QByteArray start(int gateway = 1) const
    {
        return QByteArray(1, char(gateway)) + QByteArray::fromHex("7004") + char(file.model()) + hex3(file.imageSize());
    }
    // The byte 0x23 is 35: the three offset bytes plus 32 bytes from `lineBlock`, the block step
    // every test here uses.
    QByteArray block(int offset, int gateway = 1) const
    {
        return QByteArray(1, char(gateway)) + QByteArray::fromHex("7123") + hex3(offset) + file.lineBlock(offset);
    }
    // Repeats the image size, then the file's checksum high byte first, so the gateway can compare
    // both against what it received.
    QByteArray check(int gateway = 1) const
    {
        return QByteArray(1, char(gateway)) + QByteArray::fromHex("7205") + hex3(file.imageSize())
               + char(file.checksum() >> 8) + char(file.checksum() & 0xFF);
    }
    // The reset carries no data bytes; it is static because it needs nothing from the file.
    static QByteArray reset(int gateway = 1) { return QByteArray(1, char(gateway)) + QByteArray::fromHex("7300"); }
};

// The answer to a request without its checksum, in hex; "" when none came.
QString ask(SimLine &line, const QByteArray &request)
{
    // An empty answer stands for silence, as from a restarting gateway; a frame that fails
    // `Frame::check` becomes "bad frame", so the comparison fails visibly instead of hiding a
    // broken checksum.
    const QByteArray a = line.handleRequest(Frame::withChecksum(request).bytes());
    if (a.isEmpty())
        return QString();
    if (Frame::check(a) != lumaro::FrameError::None)
        return QStringLiteral("bad frame");
    return QString::fromLatin1(a.left(a.size() - 2).toHex());
}

// A 7-byte answer is address, function, count, two data bytes and two checksum bytes, so index 4
// is the register's low byte; silence or any other size gives -1.
int version(SimLine &line)
{
    const QByteArray a = line.handleRequest(Frame::withChecksum(Frame::readRegisters(1, lumaro::protocol::reg::Version, 1)).bytes());
    return a.size() == 7 ? uint8_t(a[4]) : -1;
}

}  // namespace

class TestSimUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void wholeUpgradeRestartsIntoTheNewVersion();
    void refusals_data();
    void refusals();
    void versionOfAnImage_data();
    void versionOfAnImage();
};

void TestSimUpgrade::wholeUpgradeRestartsIntoTheNewVersion()
{
    // Two gateways, at versions 16 and 9, so the test can show that the upgrade leaves the second
    // one untouched.
    SimLine line(Installation::fromText("[M1]\nMODEL=80\nVER=16\n[M2]\nMODEL=80\nVER=9\n"));
    // The "VER=23" tag at the head of the image is the version the gateway reports after its
    // restart.
    const Upgrade u(image(96, "VER=23"));
    QCOMPARE(version(line), 16);
    QCOMPARE(ask(line, u.start()), QStringLiteral("01700159"));
    // Blocks in any order, one of them twice (an answer that was lost): "Y" and the offset.
    for (const int offset : {32, 0, 32, 64})
        QCOMPARE(ask(line, u.block(offset)), QStringLiteral("01710459") + QString::fromLatin1(hex3(offset).toHex()));
    // Four blocks went out but only three count, because the repeated block at offset 32 is stored
    // once.
    QCOMPARE(line.gateway(1)->upgrade().blocksReceived(), 3);
    QCOMPARE(line.gateway(1)->upgrade().image(), u.file.image());
    QCOMPARE(ask(line, u.check()), QStringLiteral("01720159"));
    QCOMPARE(ask(line, Upgrade::reset()), QStringLiteral("01730159"));

    // Silent while it restarts, then back with the image's version; the other gateway is as it was.
    QVERIFY(line.gateway(1)->isRebooting());
    // While it restarts, `handleRequest` answers nothing, so `version` reads -1.
    QCOMPARE(version(line), -1);
    // The restart lasts exactly `kRestartMs`: one millisecond short it is still silent, and at the
    // full time it answers again.
    line.advance(SimUpgrade::kRestartMs - 1);
    QCOMPARE(version(line), -1);
    line.advance(1);
    QCOMPARE(version(line), 23);
    QCOMPARE(int(line.gateway(2)->version()), 9);
    // The restart ends the receiving state, which is why the second reset below is refused.
    QVERIFY(!line.gateway(1)->upgrade().isReceiving());
    // A second reset has nothing to restart into.
    QCOMPARE(ask(line, Upgrade::reset()), QStringLiteral("0173014e"));
}

void TestSimUpgrade::refusals_data()
{
    // Requests sent first, each of which must get some answer, before the request under test.
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("answer");

    // 64 bytes make two blocks, at offsets 0 and 32.
    const Upgrade u(image(64));
    const Upgrade other(image(64), 0x79);
    QByteArray badCrc = u.check();
    // Flips the lowest bit of the CRC's low byte, so the check names a checksum the image does not
    // have.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
    QByteArray damagedBlock = u.block(32);
    // Index 10 lies past the six header bytes (gateway, two fixed bytes, three offset bytes), so a
    // data byte changes; the block is still taken, and only the check fails.
    damagedBlock[10] = char(damagedBlock[10] ^ 1);
    // A start request up to the model byte, with byte count 4; each row appends its own size
    // through `hex3`.
    const QByteArray head = QByteArray::fromHex("01700480");

    QTest::newRow("an image for 79 on an 80") << QList<QByteArray>{} << other.start() << "01f003";
    QTest::newRow("size 0") << QList<QByteArray>{} << head + hex3(0) << "01f003";
    QTest::newRow("size 33") << QList<QByteArray>{} << head + hex3(33) << "01f003";
    QTest::newRow("size beyond the flash") << QList<QByteArray>{} << head + hex3(SimUpgrade::kMaxImageBytes + 32) << "01f003";
    // The byte count says 3 while four data bytes follow.
    QTest::newRow("byte count 3 on a start of 4 data bytes") << QList<QByteArray>{}
                                                             << QByteArray::fromHex("0170038000004000") << "01f003";
    // A refused block still echoes its offset after the refusal byte 4e.
    QTest::newRow("a block before any start") << QList<QByteArray>{} << u.block(0) << "0171044e000000";
    // Offset 64 is the end of a 64-byte image, so no block starts there.
    QTest::newRow("a block beyond the image") << QList<QByteArray>{u.start()}
                                              << QByteArray::fromHex("017123") + hex3(64) + u.file.lineBlock(0)
                                              << "0171044e000040";
    // Offset 16 falls inside the first block rather than on a 32-byte step.
    QTest::newRow("a block between two") << QList<QByteArray>{u.start()}
                                         << QByteArray::fromHex("017123") + hex3(16) + u.file.lineBlock(0)
                                         << "0171044e000010";
    QTest::newRow("check with a block missing") << QList<QByteArray>{u.start(), u.block(0)} << u.check() << "0172014e";
    QTest::newRow("check with another CRC") << QList<QByteArray>{u.start(), u.block(0), u.block(32)} << badCrc
                                            << "0172014e";
    QTest::newRow("check of a damaged block") << QList<QByteArray>{u.start(), u.block(0), damagedBlock} << u.check()
                                              << "0172014e";
    QTest::newRow("reset before the check") << QList<QByteArray>{u.start(), u.block(0), u.block(32)} << Upgrade::reset()
                                            << "0173014e";
    QTest::newRow("reset after a failed check") << QList<QByteArray>{u.start(), u.block(0), u.block(32), badCrc}
                                                << Upgrade::reset() << "0173014e";
    // The second start drops both blocks, so the check fails even though each block was sent.
    QTest::newRow("a new start forgets the blocks") << QList<QByteArray>{u.start(), u.block(0), u.block(32), u.start()}
                                                    << u.check() << "0172014e";
}

void TestSimUpgrade::refusals()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, request);
    QFETCH(QString, answer);
    SimLine line(Installation::fromText("[M1]\nMODEL=80\nVER=16\n"));
    // Each earlier request must be answered, whether it is accepted or refused.
    for (const QByteArray &b : before)
        QVERIFY(!ask(line, b).isEmpty());
    QCOMPARE(ask(line, request), answer);
    // Nothing restarts: the gateway runs its old firmware.
    QVERIFY(!line.gateway(1)->isRebooting());
    // Version 16 still answers, so none of these requests reached a restart.
    QCOMPARE(version(line), 16);
}

void TestSimUpgrade::versionOfAnImage_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("version");
    // Rows show that a tag from 1 to 255 is taken as it stands, even below the running version;
    // anything else gives the running version plus one, and 255 wraps round to 1.
    QTest::newRow("VER=17") << QByteArray("VER=17") << 16 << 17;
    QTest::newRow("VER=5, lower than the running one") << QByteArray("VER=5\r\n") << 16 << 5;
    QTest::newRow("VER=255") << QByteArray("VER=255") << 16 << 255;
    QTest::newRow("VER=256 is no version") << QByteArray("VER=256") << 16 << 17;
    QTest::newRow("VER=0 is no version") << QByteArray("VER=0") << 16 << 17;
    QTest::newRow("VER=1234 is no version") << QByteArray("VER=1234") << 16 << 17;
    QTest::newRow("VER= without digits") << QByteArray("VER=x") << 16 << 17;
    QTest::newRow("ver=17 in small letters") << QByteArray("ver=17") << 16 << 17;
    QTest::newRow("no tag") << QByteArray() << 16 << 17;
    QTest::newRow("no tag after 255") << QByteArray() << 255 << 1;
}

void TestSimUpgrade::versionOfAnImage()
{
    QFETCH(QByteArray, head);
    QFETCH(int, current);
    QFETCH(int, version);
    // `current` is passed as a byte, matching the version range 0..255.
    QCOMPARE(int(SimUpgrade::versionOf(image(32, head), uint8_t(current))), version);
}

QTEST_GUILESS_MAIN(TestSimUpgrade)
#include "tst_simupgrade.moc"
