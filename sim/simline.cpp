/*
 * Keeps at most one gateway per address and sends each request frame to the right one. exchange()
 * drops frames with a wrong length or checksum. A frame for address 0 goes to every gateway that
 * would answer, and none of them replies; any other frame goes to the addressed gateway. The
 * faults then decide whether that answer is lost or has a byte damaged, drawing from one random
 * generator that setFaults() reseeds. The line keeps the bus speedup and clock speed itself, so a
 * gateway added later gets the same factors as those already there.
 */
#include "simline.h"

#include "frame.h"
#include "installation.h"
#include "protocol.h"

namespace lumaro::sim {

namespace {
constexpr int kMinRequest = 5;   // address, function, at least one data byte, checksum
}

SimLine::SimLine(const Installation &installation)
{
    for (const SimGateway &g : installation.gateways())
        addGateway(g);
}

SimGateway &SimLine::addGateway(const SimGateway &gateway)
{
    Q_ASSERT(gateway.address() >= 1 && gateway.address() <= protocol::kMaxGatewayAddress);
    // emplace copies the gateway into the slot of its address and destroys any gateway that was
    // there. The returned reference points into the array and becomes invalid once that address is
    // replaced or removed.
    SimGateway &added = m_gateways[size_t(gateway.address())].emplace(gateway);
    // The line's factors replace whatever the copied gateway carried, so all gateways on the line
    // run at one speed.
    added.setBusSpeedup(m_busSpeedup);
    added.setClockSpeed(m_clockSpeed);
    return added;
}

void SimLine::setClockSpeed(int factor)
{
    m_clockSpeed = factor;
    for (auto &g : m_gateways)
        if (g)
            g->setClockSpeed(factor);
}

void SimLine::setBusSpeedup(int factor)
{
    m_busSpeedup = factor;
    for (auto &g : m_gateways)
        if (g)
            g->setBusSpeedup(factor);
}

void SimLine::removeGateway(int address)
{
    if (address >= 1 && address <= protocol::kMaxGatewayAddress)
        m_gateways[size_t(address)].reset();
}

SimGateway *SimLine::gateway(int address)
{
    if (address < 1 || address > protocol::kMaxGatewayAddress || !m_gateways[size_t(address)])
        return nullptr;
    return &*m_gateways[size_t(address)];
}

const SimGateway *SimLine::gateway(int address) const
{
    // Reuses the bounds and presence checks of the non-const overload; nothing is written through
    // the cast.
    return const_cast<SimLine *>(this)->gateway(address);
}

QList<int> SimLine::gatewayAddresses() const
{
    QList<int> addresses;
    for (int a = 1; a <= protocol::kMaxGatewayAddress; ++a)
        if (m_gateways[size_t(a)])
            addresses.append(a);
    return addresses;
}

void SimLine::setFaults(const Faults &faults)
{
    m_faults = faults;
    // Reseeding makes runs repeatable: the same seed and the same sequence of requests give the
    // same lost and damaged answers.
    m_random.seed(faults.seed);
}

bool SimLine::answers(int address) const
{
    return gateway(address) && !gateway(address)->isRebooting()
           && !m_faults.silentGateways.contains(address);
}

SimLine::Exchange SimLine::exchange(QByteArrayView frame)
{
    if (frame.size() < kMinRequest || frame.size() > protocol::kMaxFrame)
        return {};
    const qsizetype n = frame.size();
    // The checksum sits low byte first in the last two bytes; for example, trailing bytes 0x34
    // 0x12 give 0x1234.
    const auto sent = uint16_t(uint8_t(frame[n - 2]) | uint8_t(frame[n - 1]) << 8);
    if (frameChecksum(frame.first(n - 2)) != sent)
        return {};

    const int address = uint8_t(frame[0]);
    if (address == protocol::kAllGateways) {
        // Silent and rebooting gateways skip the frame, and the answers of the others are
        // discarded.
        for (int a = 1; a <= protocol::kMaxGatewayAddress; ++a)
            if (answers(a))
                gateway(a)->handle(frame);
        return {};
    }
    if (!answers(address))
        return {};

    SimGateway::Reply reply = gateway(address)->handle(frame);
    // A random number is drawn only when a fraction is above 0, so fault-free runs leave the
    // generator untouched. A lost answer still reports its bus frames, because the gateway already
    // carried out the request.
    if (m_faults.loseFraction > 0 && m_random.generateDouble() < m_faults.loseFraction)
        return {QByteArray(), reply.busFrames};
    if (m_faults.damageFraction > 0 && m_random.generateDouble() < m_faults.damageFraction)
        reply.answer = damaged(reply.answer);
    return {reply.answer, reply.busFrames};
}

QByteArray SimLine::damaged(QByteArray answer)
{
    if (answer.isEmpty())
        return answer;
    // The mask is 1..255 and never 0, so the chosen byte always changes.
    const auto at = qsizetype(m_random.bounded(int(answer.size())));
    const auto flip = char(m_random.bounded(1, 256));
    answer[at] = char(answer[at] ^ flip);
    if (Frame::check(answer) == FrameError::None) {
        // The checksum missed this change; damage its low byte instead, which it cannot miss,
        // so that the receiver always has a reason to drop the answer.
        answer[at] = char(answer[at] ^ flip);
        answer[answer.size() - 2] = char(answer[answer.size() - 2] ^ flip);
    }
    return answer;
}

void SimLine::advance(int ms)
{
    for (auto &g : m_gateways)
        if (g)
            g->advance(ms);
}

}  // namespace lumaro::sim
