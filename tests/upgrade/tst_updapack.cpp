// upda-pack as a user runs it: files it makes are read back by the program's reader, images it
// cannot pack and files that fail their checks are refused with a message and exit status 1.
#include "upgradefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using lumaro::UpgradeFile;

namespace {

// Byte i is (i × 31 + 7) cut to 8 bits, so 0 gives 7 and 1 gives 38. The pattern repeats every 256
// bytes.
QByteArray image(int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char(i * 31 + 7));
    return b;
}

// The exit code, or -1 if the tool timed out or did not exit normally, with stdout and stderr
// decoded as local 8-bit text.
struct Run {
    int status;
    QString out;
    QString err;
};

// Runs from the test's folder, so bare file names in args are read and written there. Waits up to
// 60 s; on timeout the error string is put in err.
Run updaPack(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QDir(qEnvironmentVariable("LUMARO_BINARY_DIR")).filePath(QStringLiteral("bin/upda-pack")), args);
    if (!p.waitForFinished(60000))
        return {-1, QString(), p.errorString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

class TestUpdaPack : public QObject
{
    Q_OBJECT
private slots:
    void packs_data();
    void packs();
    void refuses_data();
    void refuses();
};

// MODEL is given in decimal or hex; packedBytes is the image size after padding. --pad rounds 60
// bytes up to 64, the next multiple of 32.
void TestUpdaPack::packs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("imageBytes");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("packedBytes");
    QTest::newRow("128, 64 bytes") << QStringList{"128", "img.bin", "fw.upda"} << 64 << 0x80 << 64;
    QTest::newRow("0x79, 96 bytes") << QStringList{"0x79", "img.bin", "fw.upda"} << 96 << 0x79 << 96;
    QTest::newRow("--pad, 60 bytes to 64") << QStringList{"--pad", "0x78", "img.bin", "fw.upda"} << 60 << 0x78 << 64;
}

// Packs img.bin, reads fw.upda back with the program's own reader for the expected model, then
// unpacks it with the tool and compares.
void TestUpdaPack::packs()
{
    QFETCH(QStringList, args);
    QFETCH(int, imageBytes);
    QFETCH(int, model);
    QFETCH(int, packedBytes);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile f(folder.filePath(QStringLiteral("img.bin")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(image(imageBytes));
    f.close();

    const Run pack = updaPack(dir.path(), args);
    QVERIFY2(pack.status == 0, qPrintable(pack.err));
    const UpgradeFile file = UpgradeFile::load(folder.filePath(QStringLiteral("fw.upda")), model);
    QVERIFY2(file.isValid(), qPrintable(file.errorText()));
    QCOMPARE(file.imageSize(), packedBytes);
    QCOMPARE(file.image().left(imageBytes), image(imageBytes));
    // Padding bytes are 0xFF. Without padding both sides are empty.
    QVERIFY(file.image().mid(imageBytes) == QByteArray(packedBytes - imageBytes, char(0xFF)));
    // The tool has to report the packed size on stdout.
    QVERIFY2(pack.out.contains(QStringLiteral("%1 bytes").arg(packedBytes)), qPrintable(pack.out));

    // And back: the plain image, padding included.
    const Run unpack = updaPack(dir.path(), {"--unpack", "fw.upda", "back.bin"});
    QVERIFY2(unpack.status == 0, qPrintable(unpack.err));
    QFile back(folder.filePath(QStringLiteral("back.bin")));
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The unpacked image is the padded one, not the 60 bytes that were written.
    QCOMPARE(back.readAll(), file.image());
}

// Each message only has to appear somewhere in stderr.
void TestUpdaPack::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // odd.bin holds 60 bytes, not a multiple of the 32-byte block.
    QTest::newRow("60 bytes without --pad") << QStringList{"128", "odd.bin", "fw.upda"} << "not a multiple of 32";
    QTest::newRow("model 256") << QStringList{"256", "img.bin", "fw.upda"} << "MODEL must be a number from 0 to 255";
    // 'G' is not a hex digit, so this fails the same range message as 256.
    QTest::newRow("model 0x1G") << QStringList{"0x1G", "img.bin", "fw.upda"} << "MODEL must be a number from 0 to 255";
    QTest::newRow("output without .upda") << QStringList{"128", "img.bin", "fw.bin"} << "must end in .upda";
    QTest::newRow("empty image") << QStringList{"128", "empty.bin", "fw.upda"} << "empty.bin is empty";
    QTest::newRow("missing image") << QStringList{"128", "none.bin", "fw.upda"} << "cannot read none.bin";
    QTest::newRow("two arguments") << QStringList{"128", "img.bin"} << "usage: upda-pack [--pad] MODEL IMAGE OUT.upda";
    // damaged.upda has one bit flipped in its image, past the four header bytes.
    QTest::newRow("unpack a damaged file") << QStringList{"--unpack", "damaged.upda", "out.bin"}
                                           << "damaged.upda: File error! (the checksum does not match the image)";
    QTest::newRow("unpack a header alone") << QStringList{"--unpack", "header.upda", "out.bin"}
                                           << "header.upda: File error! (no image after the four header bytes)";
}

// Nothing is written for a refused command.
void TestUpdaPack::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Byte 20 lies in the image (header bytes are 0 to 3), so only the checksum check can catch
    // the flip.
    QByteArray damaged = UpgradeFile::make(0x80, image(64));
    damaged[20] = char(damaged[20] ^ 1);
    // Every row gets all five files, so each one finds whatever its args name.
    for (const auto &[name, bytes] : {std::pair{"img.bin", image(64)}, std::pair{"odd.bin", image(60)},
                                      std::pair{"empty.bin", QByteArray()}, std::pair{"damaged.upda", damaged},
                                      std::pair{"header.upda", damaged.left(4)}}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Compared again after the run, so that any file the tool wrote, such as fw.upda or out.bin,
    // fails the test.
    const QStringList before = folder.entryList(QDir::Files);
    const Run run = updaPack(dir.path(), args);
    // Exactly 1, so a crash or timeout (-1) does not pass.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(folder.entryList(QDir::Files), before);
}

QTEST_GUILESS_MAIN(TestUpdaPack)
#include "tst_updapack.moc"
