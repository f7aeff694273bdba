// Arbitrary datagrams into Tessaro's answer handling: the discovery answer parser and the dispatch
// by source port and by the request sent last. The input is a little program: each step's first
// byte chooses what happens (a datagram from port 1500 or another, a new scan, a set or an upgrade
// datagram sent), the next gives a length.
#include "finderfiles.h"
#include "findertestsupport.h"
#include "fuzzdefaults.h"
#include "unitfinder.h"
#include "upgradedatagram.h"

#include <QSet>
#include <cstdint>

using namespace tessaro;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    defaultMaxLen(argc, argv, "-max_len=1024");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FinderFiles files(QStringLiteral("/nonexistent"));
    findertest::RecordingPort port;
    findertest::ScriptedPrompter prompter;
    findertest::CountingPrescan prescan;
    UnitFinder finder(port, prompter, prescan, files);
    int toUpgrade = 0;
    finder.setUpgradeSink([&](QByteArrayView) { ++toUpgrade; });

    // What a discovery answer accepted since the last scan must have been.
    QList<QByteArray> accepted;
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        const size_t n = i < size ? data[i++] : 0;
        switch (op % 5) {
        case 0:
        case 1: {   // a datagram from the units' port (0) or another one (1)
            const size_t len = std::min(n * 2, size - i);
            const QByteArray bytes(reinterpret_cast<const char *>(data + i), qsizetype(len));
            i += len;
            const int before = finder.count();
            const int sinkBefore = toUpgrade;
            port.deliver(bytes, op % 5 == 0 ? 1500 : quint16(1501 + (op >> 3)));
            const bool counts = op % 5 == 0;
            REQUIRE(finder.count() >= before);
            REQUIRE(finder.count() <= before + 1);
            if (finder.count() > before) {
                REQUIRE(counts && finder.lastRequest() == RequestKind::Discovery);
                REQUIRE(bytes.size() >= UnitRecord::kAnswerSize);
                accepted << bytes;
            }
            REQUIRE(toUpgrade - sinkBefore == (counts && finder.lastRequest() == RequestKind::Upgrade ? 1 : 0));
            break;
        }
        case 2:
            finder.scan(kLimitedBroadcast);
            REQUIRE(finder.count() == 0);
            accepted.clear();
            break;
        case 3:
            if (finder.count() > 0) {
                const UnitRecord &u = finder.unit(int(n) % finder.count());
                UnitFinder::Settings s{QStringLiteral("x"), dotted(u.ip + 1), 1, dotted(u.gateway), dotted(u.mask),
                                       dotted(u.ip), 2, false, QString()};
                finder.setParameters(int(n) % finder.count(), s);
            }
            break;
        case 4:
            finder.sendUpgrade(upgradedatagram::reset(), 0x7F000001);
            break;
        }
    }

    // Every row is one accepted answer, in order, each MAC once, and every text can be shown.
    REQUIRE(finder.count() == accepted.size());
    QSet<QString> macs;
    for (int row = 0; row < finder.count(); ++row) {
        const QStringList texts = finder.rowTexts(row);
        REQUIRE(texts.size() == UnitFinder::ColumnCount);
        REQUIRE(texts[UnitFinder::Mac].size() == 12);
        REQUIRE(!macs.contains(texts[UnitFinder::Mac]));
        macs.insert(texts[UnitFinder::Mac]);
        REQUIRE(finder.unit(row).name.size() <= UnitRecord::kNameSize);
        REQUIRE(!finder.unit(row).name.contains('\0'));
        UnitRecord again;
        REQUIRE(UnitRecord::parse(accepted[row], &again) == UnitRecord::Error::None);
        REQUIRE(again == finder.unit(row));
        REQUIRE(QByteArray(reinterpret_cast<const char *>(again.mac.data()), 6) == accepted[row].left(6));
        REQUIRE(parseDotted(texts[UnitFinder::Ip]) == std::optional<Ipv4>(again.ip));
    }
    return 0;
}
