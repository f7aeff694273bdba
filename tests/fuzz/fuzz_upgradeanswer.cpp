// Arbitrary answers and time into Tessaro's network upgrade of a unit: the answer checks
// (length, CRC, function, count, 'Y') and the transfer's state machine. The input is a little
// program: each step's first byte chooses an answer of the fuzzer's bytes, a well-formed answer
// (to the step waiting or another), or time passing. Whatever arrives, the transfer sends only
// its own datagrams, in order, to its unit, and ends within its attempts.
#include "crc16modbus.h"
#include "finderfiles.h"
#include "findertestsupport.h"
#include "fuzzdefaults.h"
#include "unitfinder.h"
#include "unitupgrade.h"
#include "upgradedatagram.h"
#include "upgradefile.h"

#include <QDir>
#include <QFile>
#include <cstdint>

using namespace tessaro;
namespace ud = tessaro::upgradedatagram;

namespace {

constexpr quint8 kModel = 0x80;
constexpr Ipv4 kUnit = 0x7F000002;
constexpr int kImageBytes = 4 * 32;
QString g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    defaultMaxLen(argc, argv, "-max_len=1024");
    QByteArray image(kImageBytes, Qt::Uninitialized);
    for (int i = 0; i < kImageBytes; ++i)
        image[i] = char(i * 7);
    g_file = QDir::temp().filePath(QStringLiteral("fuzz_upgradeanswer-%1.upda").arg(QCoreApplication::applicationPid()));
    QFile f(g_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(lumaro::UpgradeFile::make(kModel, image)) < 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FinderFiles files(QStringLiteral("/nonexistent"));
    static const lumaro::UpgradeFile file = lumaro::UpgradeFile::load(g_file, kModel);
    REQUIRE(file.isValid());
    // The datagrams of a whole transfer, in the order they may be sent.
    static const QList<QByteArray> order = [] {
        QList<QByteArray> o{ud::start(kModel, kImageBytes)};
        for (int offset = 0; offset < kImageBytes; offset += 32)
            o << ud::block(quint32(offset), file.lineBlock(offset));
        o << ud::check(kImageBytes, file.checksum()) << ud::reset();
        return o;
    }();

    findertest::RecordingPort port;
    findertest::ScriptedPrompter prompter;
    findertest::CountingPrescan prescan;
    findertest::FakeClock clock;
    UnitFinder finder(port, prompter, prescan, files);
    UnitUpgrade upgrade(finder, prompter, clock, kUnit, kModel);
    upgrade.chooseFile(g_file, kImageBytes + 4);
    upgrade.start();
    REQUIRE(upgrade.isRunning());

    size_t i = 0;
    while (i < size && upgrade.isRunning()) {
        const uint8_t op = data[i++];
        const uint8_t n = i < size ? data[i++] : 0;
        switch (op % 4) {
        case 0: {   // the fuzzer's bytes as an answer
            const size_t len = std::min<size_t>(n, size - i);
            const QByteArray bytes(reinterpret_cast<const char *>(data + i), qsizetype(len));
            i += len;
            // An answer counts only when it is well formed for some step.
            if (ud::checkAnswer(bytes, ud::Step(0x30 + (op >> 2) % 4)) == ud::AnswerError::None) {
                REQUIRE(bytes.size() >= 5);
                REQUIRE(lumaro::crc16Modbus(bytes.first(bytes.size() - 2))
                        == quint16(quint8(bytes[bytes.size() - 2]) << 8 | quint8(bytes.back())));
                REQUIRE(bytes[2] == 'Y');
            }
            port.deliver(bytes, op & 0x80 ? 1500 : 1499);
            break;
        }
        case 1: {   // a well-formed accepting answer to step 30 + n % 4
            const quint8 function = quint8(0x30 + n % 4);
            port.deliver(ud::withCrc(function == 0x31 ? QByteArray::fromHex("310459000000")
                                                      : QByteArray(1, char(function)) + QByteArray::fromHex("0159")));
            break;
        }
        case 2:   // time passes
            clock.now += qint64(n) * 100;
            upgrade.tick();
            break;
        case 3:   // time passes until the next wake
            if (upgrade.msToNextWake() >= 0)
                clock.now += upgrade.msToNextWake();
            upgrade.tick();
            break;
        }
        REQUIRE(upgrade.progress() >= 0 && upgrade.progress() <= UnitUpgrade::kProgressMax);
        REQUIRE(upgrade.offset() >= 0 && upgrade.offset() <= kImageBytes);
        REQUIRE(upgrade.attempt() <= 4);
    }
    // Left alone, it ends: at most four attempts of each step remain.
    for (int guard = 0; upgrade.isRunning(); ++guard) {
        REQUIRE(guard < 200);
        clock.now += upgrade.msToNextWake();
        upgrade.tick();
    }

    // Every datagram went to the unit's port 1500, each one the same as or the next after the one
    // before it in the transfer's order.
    qsizetype at = 0;
    for (const auto &sent : port.sent) {
        REQUIRE(sent.address == kUnit && sent.port == 1500);
        const qsizetype index = order.indexOf(sent.bytes, at);
        REQUIRE(index == at || index == at + 1);
        at = index;
    }
    REQUIRE(prompter.shown.size() == 1);
    return 0;
}
