// The simulator's request path under libFuzzer: bytes arrive at the gateways' end of the line at
// arbitrary moments, are cut into requests, carried out by the gateways and their gear, and
// answered in time. The input is a little program: each step's first byte says what happens.
// Whatever arrives, the buffers stay within their bounds, every answer is a well-formed frame of
// a gateway on the line, and the line falls quiet once the master stops talking.
#include "frame.h"
#include "fuzzdefaults.h"
#include "installation.h"
#include "lineport.h"
#include "protocol.h"
#include "simline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lumaro;
using namespace lumaro::sim;

namespace {
// Three gateways with a mixed bus (colour gear, a silent gear, failures), built once.
const SimLine &demoLine()
{
    static const SimLine line(Installation::demo());
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    defaultMaxLen(argc, argv, "-max_len=2048");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    SimLine line = demoLine();
    // The first byte picks the faults, so that lost and damaged answers and delays are tried
    // too; answers are checked for form only while none are damaged.
    const uint8_t setup = data[0];
    Faults faults;
    faults.loseFraction = setup & 1 ? 0.25 : 0.0;
    faults.damageFraction = setup & 2 ? 0.25 : 0.0;
    faults.extraDelayMs = setup & 4 ? LineTiming::kMaxExtraDelayMs : (setup >> 3) * 10;
    if (setup & 0x80)
        faults.silentGateways.insert(1);
    faults.seed = setup;
    line.setFaults(faults);
    const bool checkAnswers = faults.damageFraction == 0.0;

    LinePort port(line, LineTiming{});
    port.setTracer([&](bool outgoing, const QByteArray &frame) {
        if (!outgoing || !checkAnswers)
            return;
        REQUIRE(Frame::check(frame) == FrameError::None);
        REQUIRE(frame.size() <= protocol::kMaxAnswer);
        REQUIRE(line.gateway(uint8_t(frame[0])) != nullptr);
    });

    qint64 now = 0;
    size_t i = 1;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        switch (op % 5) {
        case 0: {   // raw bytes arrive
            const size_t n = std::min<size_t>(next(), size - i);
            port.receive(QByteArrayView(reinterpret_cast<const char *>(data + i), qsizetype(n)), now);
            i += n;
            break;
        }
        case 1: {   // a frame with a good checksum arrives, so that requests reach the gateways
            const size_t n = std::min<size_t>(next() % protocol::kMaxFrame, size - i);
            const QByteArray body(reinterpret_cast<const char *>(data + i), qsizetype(n));
            i += n;
            port.receive(Frame::withChecksum(body).bytes(), now);
            break;
        }
        case 2: {   // a register request of the usual shape to a gateway on the line
            QByteArray body;
            body.append(char(1 + next() % 3));
            body.append(char(protocol::function::ReadRegisters + (next() % 2) * 3));
            for (int k = 0; k < 4; ++k)
                body.append(char(next()));
            port.receive(Frame::withChecksum(body).bytes(), now);
            break;
        }
        case 3: {   // time passes
            const int high = next();
            now += high << 8 | next();
            port.runUntil(now);
            break;
        }
        default:    // the client reads
            port.consumeOutput(next() * 8);
            break;
        }
        REQUIRE(port.queuedBytes() <= LinePort::kReceiveBufferBytes);
        REQUIRE(port.output().size() <= LinePort::kOutputBufferBytes);
    }
    // A full receive buffer is served within minutes even with the longest delay; a day later
    // nothing is left to do.
    now += qint64(24) * 3600 * 1000;
    port.runUntil(now);
    REQUIRE(!port.isServing() && port.queuedBytes() == 0 && !port.nextEventAt());
    return 0;
}
