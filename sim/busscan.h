#pragma once

#include "simbus.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace lumaro::sim {

// How a simulated gateway addresses its own bus, frame by frame, as IEC 62386-102 lays it down:
// the gear to address are initialised and draw random addresses; the gateway finds the lowest
// random address by a binary search of 24 COMPARE steps over the search address, programs the
// lowest free short address into that gear, verifies it and withdraws the gear, until no gear
// answers COMPARE; TERMINATE ends the addressing. Then it asks every short address for its device
// type, and the gear that answer are the results.
//
// Modes: Expand addresses only the gear without a short address (it first asks which short
// addresses are taken); Anew resets every gear and deletes every address first; Location resets
// the gear holding one short address and gives it (them, after a collision) a new one.
//
// Two gear with the same random address both answer COMPARE and both take the same short
// address; afterwards the gateway's queries of that address meet two backward frames (a framing
// error), so it lists the address with device type MASK (255).
//
// The owner (SimGateway) drives it with bus time: step() puts one frame on the bus and says how
// long the frame occupies it; the owner lets that time pass before the next step.
class BusScan
{
public:
    enum class Mode { Expand, Anew, Location };

    struct Result {
        uint8_t address;
        uint8_t deviceType;
    };

    // location: the short address 0..63 of Location mode.
    explicit BusScan(Mode mode, int location = 0);

    bool finished() const { return m_state == State::Done; }
    // Stops at the next frame: TERMINATE, and no results.
    void stop();
    // Puts the next frame on the bus; returns the bus time it takes in µs (0 when finished).
    int step(SimBus &bus);
    const std::vector<Result> &results() const { return m_results; }
    // Gear given an address so far (both of a collision pair count).
    int addressed() const { return m_addressed; }

private:
    enum class State {
        CensusBefore,   // which short addresses are taken (Expand, Location)
        Prepare,        // reset, delete, initialise, randomise
        SearchAny,      // does any gear still answer COMPARE at the highest search address?
        Bisect,         // the binary search for the lowest random address
        Program,        // PROGRAM SHORT ADDRESS and VERIFY SHORT ADDRESS
        Terminate,
        CensusAfter,    // device type of every short address: the results
        Stopping,
        Done,
    };

    struct Frame {
        uint8_t address;
        uint8_t data;
        bool twice = false;
        bool query = false;
    };

    void plan();
    void queueSearchAddress(uint32_t address);
    void answered(const Frame &frame, const SimBus::Backward &backward, SimBus &bus);
    int lowestFreeAddress() const;

    Mode m_mode;
    int m_location;
    State m_state;
    std::deque<Frame> m_queue;
    int m_census = 0;
    std::array<bool, 64> m_taken{};
    // The search address last sent.
    uint32_t m_search = 0;
    uint32_t m_low = 0;
    uint32_t m_high = 0;
    int m_programmed = -1;
    int m_addressed = 0;
    std::vector<Result> m_results;
};

}  // namespace lumaro::sim
