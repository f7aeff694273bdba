/*
 * Runs a gateway's addressing of its simulated bus as a state machine that puts out one frame at a
 * time. step() takes the next frame from m_queue and asks plan() for the current state's frames
 * only when the queue is empty. The answer to a query goes to answered(), which moves the search
 * bounds, marks taken addresses or records results, and advances the state. The order is
 * CensusBefore (skipped in Anew), Prepare, then SearchAny, Bisect and Program once per gear, then
 * Terminate, CensusAfter and Done. stop() turns any unfinished state into Stopping.
 */
#include "busscan.h"

#include "dalicommand.h"

namespace lumaro::sim {

namespace {
namespace sp = dali::special;
namespace fa = dali::frameaddress;
// The highest 24-bit search address; a COMPARE there gets a YES from any gear still taking part in
// the search.
constexpr uint32_t kHighestSearch = 0xFFFFFF;
constexpr int kShortAddresses = 64;
}  // namespace

// Anew skips the first census, since it deletes every short address anyway.
BusScan::BusScan(Mode mode, int location)
    : m_mode(mode), m_location(location), m_state(mode == Mode::Anew ? State::Prepare : State::CensusBefore)
{
}

void BusScan::stop()
{
    // A second stop(), or one after the scan ended, changes nothing, so TERMINATE goes out at most
    // once.
    if (m_state == State::Done || m_state == State::Stopping)
        return;
    // With the queue emptied, the next step() calls plan() in Stopping, which queues TERMINATE and
    // ends in Done.
    m_queue.clear();
    m_results.clear();
    m_state = State::Stopping;
}

void BusScan::queueSearchAddress(uint32_t address)
{
    // All three bytes every time, as gateways do: a gear may have missed one of them.
    m_queue.push_back({sp::SearchAddrH, uint8_t(address >> 16)});
    // Each shift is cut to its low byte by the uint8_t cast: 0x123456 sends H 0x12, M 0x34, L
    // 0x56.
    m_queue.push_back({sp::SearchAddrM, uint8_t(address >> 8)});
    m_queue.push_back({sp::SearchAddrL, uint8_t(address)});
    // Kept so that answered() can move a bisection bound to exactly the address the gear compared
    // against.
    m_search = address;
}

int BusScan::lowestFreeAddress() const
{
    // Returns the first address not marked taken, or -1 when all 64 are taken.
    for (int a = 0; a < kShortAddresses; ++a)
        if (!m_taken[size_t(a)])
            return a;
    return -1;
}

void BusScan::plan()
{
    switch (m_state) {
    case State::CensusBefore:
        // One query per short address, m_census from 0 to 63; answered() advances m_census and
        // moves on to Prepare after the last one.
        m_queue.push_back({fa::shortAddress(m_census, true), dali::cmd::QueryControlGearPresent, false, true});
        return;
    case State::Prepare: {
        // With MASK in DTR0, SET SHORT ADDRESS deletes the short address instead of setting one.
        const uint8_t deleteAddress = dali::kMask;
        if (m_mode == Mode::Anew) {
            m_queue.push_back({fa::BroadcastCommand, dali::cmd::Reset, true});
            m_queue.push_back({sp::Dtr0, deleteAddress});
            m_queue.push_back({fa::BroadcastCommand, dali::cmd::SetShortAddress, true});
            m_queue.push_back({sp::Initialise, sp::InitialiseAll, true});
            m_queue.push_back({sp::Randomise, 0, true});
            // Every address was just deleted, so any of them may be handed out again.
            m_taken.fill(false);
        } else if (m_mode == Mode::Location) {
            // Reset first (a reset also clears the random address), then draw a new random
            // address and delete the short address while the gear is still reachable by it.
            const uint8_t target = fa::shortAddress(m_location, true);
            m_queue.push_back({target, dali::cmd::Reset, true});
            m_queue.push_back({sp::Initialise, sp::addressByte(m_location), true});
            m_queue.push_back({sp::Randomise, 0, true});
            m_queue.push_back({sp::Dtr0, deleteAddress});
            m_queue.push_back({target, dali::cmd::SetShortAddress, true});
            // The address being replaced counts as free again, so lowestFreeAddress() may give it
            // back.
            m_taken[size_t(m_location)] = false;
        } else {
            // Expand: only gear without a short address take part in the search.
            m_queue.push_back({sp::Initialise, sp::InitialiseUnaddressed, true});
            m_queue.push_back({sp::Randomise, 0, true});
        }
        m_state = State::SearchAny;
        return;
    }
    case State::SearchAny:
        queueSearchAddress(kHighestSearch);
        m_queue.push_back({sp::Compare, 0, false, true});
        return;
    case State::Bisect:
        if (m_low < m_high) {
            // Midpoint without overflow. For example, low 0 and high 0xFFFFFF try 0x7FFFFF, and
            // each answer halves the range.
            queueSearchAddress(m_low + (m_high - m_low) / 2);
            m_queue.push_back({sp::Compare, 0, false, true});
            return;
        }
        // low == high: that value is the lowest random address, and sending it as the search
        // address selects that gear for programming.
        m_state = State::Program;
        m_programmed = lowestFreeAddress();
        if (m_programmed < 0) {
            // No short address left: the remaining gear stay without one.
            m_state = State::Terminate;
            // Recursing once queues TERMINATE at once, so that step() does not find an empty queue
            // in the Terminate state.
            plan();
            return;
        }
        // Sent again as m_low, because the last midpoint sent may lie below it after a NO answer.
        queueSearchAddress(m_low);
        m_queue.push_back({sp::ProgramShortAddress, sp::addressByte(m_programmed)});
        m_queue.push_back({sp::VerifyShortAddress, sp::addressByte(m_programmed), false, true});
        return;
    case State::Program:
        // The programming frames are already queued; answered() leaves this state after VERIFY.
        return;
    case State::Terminate:
        m_queue.push_back({sp::Terminate, 0});
        // The census after addressing starts again from short address 0.
        m_state = State::CensusAfter;
        m_census = 0;
        return;
    case State::CensusAfter:
        m_queue.push_back({fa::shortAddress(m_census, true), dali::cmd::QueryDeviceType, false, true});
        return;
    case State::Stopping:
        m_queue.push_back({sp::Terminate, 0});
        m_state = State::Done;
        return;
    case State::Done:
        return;
    }
}

int BusScan::step(SimBus &bus)
{
    // Planning only on an empty queue means that a state's frames all go out before the next state
    // adds its own.
    if (m_queue.empty())
        plan();
    // Still empty only when the scan is over, which the 0 tells the owner.
    if (m_queue.empty())
        return 0;
    const Frame frame = m_queue.front();
    m_queue.pop_front();
    const SimBus::Backward backward =
        frame.twice ? bus.sendTwice(frame.address, frame.data) : bus.send(frame.address, frame.data);
    if (frame.query)
        answered(frame, backward, bus);
    // A query takes kQueryFrameUs; a frame sent twice takes two forward frame times.
    return frame.query ? SimBus::kQueryFrameUs : (frame.twice ? 2 : 1) * SimBus::kForwardFrameUs;
}

void BusScan::answered(const Frame &frame, const SimBus::Backward &backward, SimBus &bus)
{
    switch (m_state) {
    case State::CensusBefore:
        // A framing error is a YES: more than one gear holds the address.
        m_taken[size_t(m_census)] = backward.any();
        // After the 64th answer, Expand and Location go on to Prepare.
        if (++m_census == kShortAddresses)
            m_state = State::Prepare;
        return;
    case State::SearchAny:
        // Silence means that no gear is left to address, so the search ends with TERMINATE.
        if (!backward.any()) {
            m_state = State::Terminate;
            return;
        }
        // Each new gear starts a fresh bisection over the full 24-bit range.
        m_low = 0;
        m_high = kHighestSearch;
        m_state = State::Bisect;
        return;
    case State::Bisect:
        // A YES means that some random address is at or below m_search, so the lowest one lies in
        // low..m_search; a NO puts it above m_search.
        if (backward.any())
            m_high = m_search;
        else
            m_low = m_search + 1;
        return;
    case State::Program:
        // Only the VERIFY answer decides the outcome; it is the one query queued in Program.
        if (frame.address != sp::VerifyShortAddress)
            return;
        if (backward.any()) {
            m_taken[size_t(m_programmed)] = true;
            // Two gear answering at once took the address together.
            m_addressed += backward.isFrame() ? 1 : 2;
        }
        // Withdrawn whether or not it answered, so that the search goes on with the next gear.
        m_queue.push_back({sp::Withdraw, 0});
        m_state = State::SearchAny;
        return;
    case State::CensusAfter:
        if (backward.any()) {
            // A framing error (two gear on one address) lists the address with type MASK.
            uint8_t type = backward.isFrame() ? backward.value : dali::kMask;
            // A configured reported type replaces the value read, but only when a single clean
            // frame came back.
            if (const SimGear *g = bus.find(m_census); backward.isFrame() && g && g->typeAsReported())
                type = *g->typeAsReported();
            m_results.push_back({uint8_t(m_census), type});
        }
        // Results are added in ascending address order; the scan is Done after address 63.
        if (++m_census == kShortAddresses)
            m_state = State::Done;
        return;
    default:
        return;
    }
}

}  // namespace lumaro::sim
