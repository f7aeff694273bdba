// Arbitrary text into the installation reader of gateway-sim. Whatever it makes of it, the
// gateways stand in address order on addresses 1..16, every gear keeps the IEC 62386-102 ranges
// of its variables, and the line built from it answers a status query of every gear (and of an
// empty short address) with a well-formed frame.
#include "frame.h"
#include "fuzzdefaults.h"
#include "installation.h"
#include "protocol.h"
#include "simline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lumaro;
using namespace lumaro::sim;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    defaultMaxLen(argc, argv, "-max_len=1024");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Installation installation =
        Installation::fromText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                               QStringLiteral("fuzz.ini"));
    REQUIRE(installation.isValid());

    int previous = 0;
    for (const SimGateway &g : installation.gateways()) {
        REQUIRE(g.address() > previous && g.address() <= protocol::kMaxGatewayAddress);
        previous = g.address();
        for (int a = 0; a <= protocol::target::LastShortAddress; ++a) {
            const SimGear *gear = g.gear(a);
            if (!gear)
                continue;
            REQUIRE(gear->physicalMinimum() >= 1 && gear->physicalMinimum() <= gear->minLevel());
            REQUIRE(gear->minLevel() <= gear->maxLevel() && gear->maxLevel() <= 254);
            REQUIRE(gear->fadeTime() <= 15 && gear->fadeRate() >= 1 && gear->fadeRate() <= 15);
            REQUIRE(gear->actualLevel() == 0
                    || (gear->actualLevel() >= gear->minLevel() && gear->actualLevel() <= gear->maxLevel()));
        }
    }

    // One status query per gear, and one to a short address that no gear holds.
    SimLine line(installation);
    for (const SimGateway &g : installation.gateways()) {
        for (int a = 0; a <= protocol::target::LastShortAddress; ++a) {
            if (!g.gear(a) && a != protocol::target::LastShortAddress)
                continue;
            const QByteArray request = Frame::readRegisters(uint8_t(g.address()),
                                                            uint16_t(a << 8 | protocol::item::StatusLevel), 2);
            const QByteArray answer = line.handleRequest(Frame::withChecksum(request).bytes());
            REQUIRE(Frame::check(answer) == FrameError::None);
            REQUIRE(uint8_t(answer[0]) == g.address());
        }
    }
    return 0;
}
