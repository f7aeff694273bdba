// The upgrade file format: CRC-16/MODBUS against its catalogue values, the shape of the file and
// block scramblings (whatever the key values), and the checks of a file with their messages.
#include "crc16modbus.h"
#include "translationcheck.h"
#include "upgradefile.h"
#include "upgradescrambling.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

namespace {

constexpr uint8_t kModel = 0x80;

// An image whose bytes all differ within a block and from block to block.
QByteArray image(int size)
{
    // 7 is odd, so i × 7 takes 256 different values over any 256 indices, and i / 256 shifts each
    // 256-byte stretch: i = 1 gives 0x07, i = 256 gives 0x01.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 256) & 0xFF);
    return b;
}

}  // namespace

// Needed so QTest columns and QFETCH can carry the Error enum.
Q_DECLARE_METATYPE(lumaro::UpgradeFile::Error)

class TestUpgradeFile : public QObject
{
    Q_OBJECT
private slots:
    void crc_data();
    void crc();
    void crcGoesOnOverPieces();
    void fileScramblingIsKeyedByPosition();
    void blockKeyFollowsModelAndOffset_data();
    void blockKeyFollowsModelAndOffset();
    void blockScramblingIsKeyedByPosition();
    void madeFileReadsBack();
    void checks_data();
    void checks();
    void tooLargeIsRefusedUnread();
    void lineBlocks();
};

void TestUpgradeFile::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    // No bytes leave the start value unchanged, because there is no final XOR.
    QTest::newRow("nothing: the start value") << QByteArray() << 0xFFFF;
    QTest::newRow("123456789, the catalogue check value") << QByteArray("123456789") << 0x4B37;
    // A Modbus RTU request, which carries its CRC low byte first: C5 CD.
    QTest::newRow("01 03 00 00 00 0A") << QByteArray::fromHex("01030000000A") << 0xCDC5;
    // The bytes read as 0x30, count 4, model 0x80, size 00 04 00 = 1024.
    QTest::newRow("start datagram of 1024 bytes for model 80") << QByteArray::fromHex("300480000400") << 0x2BDF;
    QTest::newRow("reset datagram 33 01 00") << QByteArray::fromHex("330100") << 0x5F80;
}

void TestUpgradeFile::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(crc16Modbus(bytes), uint16_t(crc));
}

// 1000 bytes go in 32-byte pieces, the last one 8 bytes. Each result is passed on as the next
// start value.
void TestUpgradeFile::crcGoesOnOverPieces()
{
    const QByteArray whole = image(1000);
    uint16_t crc = kCrc16ModbusStart;
    for (int at = 0; at < whole.size(); at += 32)
        crc = crc16Modbus(QByteArrayView(whole).sliced(at, std::min<qsizetype>(32, whole.size() - at)), crc);
    QCOMPARE(crc, crc16Modbus(whole));
}

// Scrambled zeros are the key stream: with the position term (i x (i mod 16)) mod 256 taken out,
// what is left repeats every 16 bytes (the file key), at any length and from any starting index.
void TestUpgradeFile::fileScramblingIsKeyedByPosition()
{
    const int n = 4096 + 48;
    const QByteArray stream = scrambledUpgradeImage(QByteArray(n, 0));
    QByteArray key;
    for (int i = 0; i < n; ++i) {
        // The position term cut to a byte: i = 20 gives 20 × 4 = 80, i = 100 gives 100 × 4 = 400,
        // which is 144.
        const auto k = uint8_t(uint8_t(stream[i]) ^ uint8_t(i * (i % 16)));
        if (i < 16)
            key.append(char(k));
        else
            QCOMPARE(k, uint8_t(key[i % 16]));
    }
    QVERIFY(key.count(key[0]) < 16);   // a key, not a constant

    const QByteArray plain = image(n);
    const QByteArray scrambled = scrambledUpgradeImage(plain);
    QVERIFY(scrambled != plain);
    QCOMPARE(scrambledUpgradeImage(scrambled), plain);
    // In pieces, each knowing where it starts.
    QByteArray pieces = plain;
    // The second call starts at index 100, so the position term and the key position go on where
    // the first call stopped.
    scrambleUpgradeImage(pieces.data(), 100);
    scrambleUpgradeImage(pieces.data() + 100, n - 100, 100);
    QCOMPARE(pieces, scrambled);
}

void TestUpgradeFile::blockKeyFollowsModelAndOffset_data()
{
    QTest::addColumn<int>("modelA");
    QTest::addColumn<int>("offsetA");
    QTest::addColumn<int>("modelB");
    QTest::addColumn<int>("offsetB");
    // The rows cross byte boundaries: 0xE0 to 0x100 changes o1 and o0; 0x1FFE0 to 0x20000 changes
    // o2, o1 and o0 as well as the model.
    QTest::newRow("78 at 0 / 80 at 0") << 0x78 << 0 << 0x80 << 0;
    QTest::newRow("80 at 0 / 80 at 000020") << 0x80 << 0 << 0x80 << 0x20;
    QTest::newRow("80 at 0000E0 / 80 at 000100") << 0x80 << 0xE0 << 0x80 << 0x100;
    QTest::newRow("79 at 01FFE0 / 80 at 020000") << 0x79 << 0x1FFE0 << 0x80 << 0x20000;
    QTest::newRow("80 at 0 / 80 at FFFFE0") << 0x80 << 0 << 0x80 << 0xFFFFE0;
}

// The constants cancel out between two keys: what differs is exactly what the model and the
// offset bytes contribute, k0 = m, k1 = m o2, k2 = m o2 o1, k3 = o2 o1 o0 (all XOR).
void TestUpgradeFile::blockKeyFollowsModelAndOffset()
{
    QFETCH(int, modelA);
    QFETCH(int, offsetA);
    QFETCH(int, modelB);
    QFETCH(int, offsetB);
    const UpgradeBlockKey a = upgradeBlockKey(uint8_t(modelA), uint32_t(offsetA));
    const UpgradeBlockKey b = upgradeBlockKey(uint8_t(modelB), uint32_t(offsetB));
    const int m = modelA ^ modelB;
    const int o2 = (offsetA ^ offsetB) >> 16 & 0xFF;
    const int o1 = (offsetA ^ offsetB) >> 8 & 0xFF;
    const int o0 = (offsetA ^ offsetB) & 0xFF;
    QCOMPARE(a[0] ^ b[0], m);
    QCOMPARE(a[1] ^ b[1], m ^ o2);
    QCOMPARE(a[2] ^ b[2], m ^ o2 ^ o1);
    QCOMPARE(a[3] ^ b[3], o2 ^ o1 ^ o0);
}

// A block of zeros is sent as k[j] XOR (j x 4g): byte 4g + j.
void TestUpgradeFile::blockScramblingIsKeyedByPosition()
{
    // Offset bytes o2 = 0x01, o1 = 0x23, o0 = 0x40.
    const uint32_t offset = 0x012340;
    const UpgradeBlockKey key = upgradeBlockKey(kModel, offset);
    const QByteArray sent = scrambledUpgradeBlock(QByteArray(UpgradeFile::kBlockBytes, 0), kModel, offset);
    QCOMPARE(sent.size(), UpgradeFile::kBlockBytes);
    for (int g = 0; g < 8; ++g)
        for (int j = 0; j < 4; ++j)
            QCOMPARE(uint8_t(sent[4 * g + j]), uint8_t(key[size_t(j)] ^ (j * 4 * g)));
    const QByteArray plain = image(UpgradeFile::kBlockBytes);
    // Block scrambling is its own inverse for the same model and offset.
    QCOMPARE(scrambledUpgradeBlock(scrambledUpgradeBlock(plain, kModel, offset), kModel, offset), plain);
}

void TestUpgradeFile::madeFileReadsBack()
{
    const QByteArray plain = image(96);
    const QByteArray bytes = UpgradeFile::make(0x79, plain);
    // 96 image bytes and the 4-byte header.
    QCOMPARE(bytes.size(), 100);
    QCOMPARE(uint8_t(bytes[0]), uint8_t(0x79));
    const uint16_t crc = crc16Modbus(plain);
    QCOMPARE(uint8_t(bytes[2]), uint8_t(crc >> 8));   // high byte first
    QCOMPARE(uint8_t(bytes[3]), uint8_t(crc & 0xFF));
    QCOMPARE(bytes.mid(4), scrambledUpgradeImage(plain));

    const UpgradeFile file = UpgradeFile::fromBytes(bytes, 0x79);
    QVERIFY(file.isValid());
    QCOMPARE(file.model(), uint8_t(0x79));
    QCOMPARE(file.checksum(), crc);
    QCOMPARE(file.image(), plain);
    QCOMPARE(file.imageSize(), 96);
    // 96 / 32 = 3 blocks.
    QCOMPARE(file.blockCount(), 3);
    // kAnyModel accepts the file without checking its model byte.
    QVERIFY(UpgradeFile::fromBytes(bytes, UpgradeFile::kAnyModel).isValid());

    // Nothing that cannot be a file is made.
    QVERIFY(UpgradeFile::make(kModel, QByteArray()).isEmpty());
    // 31 and 33 are not multiples of 32, and an empty image is no file either: make returns empty
    // bytes.
    QVERIFY(UpgradeFile::make(kModel, image(33)).isEmpty());
    QVERIFY(UpgradeFile::make(kModel, image(31)).isEmpty());
}

void TestUpgradeFile::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("model");
    QTest::addColumn<UpgradeFile::Error>("error");
    QTest::addColumn<QString>("message");

    const QByteArray good = UpgradeFile::make(kModel, image(64));
    QByteArray badCrc = good;
    // Only the checksum's low byte is changed; the image is untouched.
    badCrc[3] = char(badCrc[3] ^ 1);
    QByteArray damagedImage = good;
    // Byte 40 of the file is byte 36 of the image.
    damagedImage[40] = char(damagedImage[40] ^ 0x10);
    QByteArray shortImage = good;
    // Drops the last byte, leaving a 63-byte image.
    shortImage.chop(1);

    QTest::newRow("64-byte image for 80") << "fw.upda" << good << int(kModel) << UpgradeFile::Error::None << "";
    // The extension matches in any case.
    QTest::newRow("extension in capitals") << "FW.UPDA" << good << int(kModel) << UpgradeFile::Error::None << "";
    QTest::newRow("another extension") << "fw.bin" << good << int(kModel) << UpgradeFile::Error::WrongExtension
                                       << "File error!";
    QTest::newRow("extension without the dot") << "fwupda" << good << int(kModel)
                                               << UpgradeFile::Error::WrongExtension << "File error!";
    QTest::newRow("4 bytes, an empty image") << "fw.upda" << good.left(4) << int(kModel) << UpgradeFile::Error::NoImage
                                             << "File error!";
    // An empty file is reported as NoImage, not BadSize.
    QTest::newRow("empty file") << "fw.upda" << QByteArray() << int(kModel) << UpgradeFile::Error::NoImage
                                << "File error!";
    QTest::newRow("model 79 for 80") << "fw.upda" << UpgradeFile::make(0x79, image(64)) << int(kModel)
                                     << UpgradeFile::Error::WrongModel << "Error ! File is not the device.";
    QTest::newRow("63-byte image") << "fw.upda" << shortImage << int(kModel) << UpgradeFile::Error::BadSize
                                   << "File read error!";
    // Model 0x78 with a 63-byte image reports WrongModel, so the model is checked before the size.
    QTest::newRow("wrong model before bad size") << "fw.upda" << shortImage << 0x78
                                                 << UpgradeFile::Error::WrongModel << "Error ! File is not the device.";
    QTest::newRow("checksum low byte changed") << "fw.upda" << badCrc << int(kModel) << UpgradeFile::Error::BadChecksum
                                               << "File error!";
    QTest::newRow("image byte changed") << "fw.upda" << damagedImage << int(kModel) << UpgradeFile::Error::BadChecksum
                                        << "File error!";
}

// Writes the bytes under the row's name and loads them with the row's model. The error, its text
// and validity all have to match, and a valid file has the file size less 4 header bytes.
void TestUpgradeFile::checks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, model);
    QFETCH(UpgradeFile::Error, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    const UpgradeFile file = UpgradeFile::load(path, model);
    QCOMPARE(file.error(), error);
    QCOMPARE(file.errorText(), message);
    QCOMPARE(file.isValid(), error == UpgradeFile::Error::None);
    if (file.isValid())
        QCOMPARE(file.imageSize(), bytes.size() - 4);

    // A file that is not there cannot be read.
    QCOMPARE(UpgradeFile::load(QDir(dir.path()).filePath(QStringLiteral("missing.upda")), model).errorText(),
             QStringLiteral("File read error!"));
}

// An image beyond what 24 bits can count is refused by its size, before it is read.
void TestUpgradeFile::tooLargeIsRefusedUnread()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("huge.upda"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One block beyond the largest image. resize fills the file with zeros, so the test writes no
    // large buffer.
    QVERIFY(f.resize(UpgradeFile::kHeaderBytes + UpgradeFile::kMaxImageBytes + UpgradeFile::kBlockBytes));
    f.close();
    const UpgradeFile file = UpgradeFile::load(path, kModel);
    QCOMPARE(file.error(), UpgradeFile::Error::TooLarge);
    QCOMPARE(file.errorText(), QStringLiteral("File read error!"));
}

void TestUpgradeFile::lineBlocks()
{
    const QByteArray plain = image(64);
    const UpgradeFile file = UpgradeFile::fromBytes(UpgradeFile::make(kModel, plain), kModel);
    QVERIFY(file.isValid());
    // Offsets 0 and 32 are the only block starts inside a 64-byte image.
    for (const int offset : {0, 32}) {
        const QByteArray block = file.lineBlock(offset);
        QCOMPARE(block.size(), 32);
        QVERIFY(block != plain.mid(offset, 32));
        // Scrambling the sent block again with the same model and offset gives the plain block
        // back.
        QCOMPARE(scrambledUpgradeBlock(block, kModel, uint32_t(offset)), plain.mid(offset, 32));
    }
    // Negative, not on a block boundary (16), at the end (64) and past it (96): all give no block.
    for (const int offset : {-32, 16, 64, 96})
        QVERIFY2(file.lineBlock(offset).isEmpty(), qPrintable(QString::number(offset)));
    // A default-constructed file is invalid and yields no blocks.
    QVERIFY(UpgradeFile().lineBlock(0).isEmpty());
    QVERIFY(!UpgradeFile().isValid());
}

LUMARO_TEST_GUILESS_MAIN(TestUpgradeFile)
#include "tst_upgradefile.moc"
