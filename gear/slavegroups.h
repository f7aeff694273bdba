#pragma once

#include "propertypage.h"

#include <array>

namespace lumaro {

// The "Group" page of the gear property sheet (a single gear only): the gear's membership of
// the sixteen groups, read in one register and saved by a walk that sends ADD TO GROUP or
// REMOVE FROM GROUP for each group, one request at a time. A group whose request went
// unanswered or was refused is sent again; two time-outs in a row, or kRefusalLimit refusals
// (exception answers, requests the link would not queue) in a row, end the walk, so a gear that
// refuses every write or a closed port cannot keep it going. Requester 230 while it exists.
// The window calls tick() every kTickMs while isTicking(); quietTicks() tells how many of them
// only count down, and scheduleChanging() comes before a change from outside the ticks.
class SlaveGroups final : public PropertyPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 72, SaveTag = 73 };
    enum class State { Idle, Saving };
    static constexpr int kGroups = 16;
    static constexpr int kTickMs = 10;
    static constexpr int kTimeoutLimit = 2;
    static constexpr int kRefusalLimit = 3;

    SlaveGroups(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);

    bool isMember(int group) const { return m_members[size_t(group)]; }
    void setMember(int group, bool member);
    State state() const { return m_state; }
    bool areButtonsEnabled() const { return m_state == State::Idle; }

    void read();
    void save();

    void tick();
    bool isTicking() const { return m_state == State::Saving; }
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;
    void onTimeout(int tag) override;

signals:
    void scheduleChanging();
    // The gateway's branch of the device tree shows the groups from the project again.
    void subtreeRefreshRequested(int gateway);

private:
    void sendGroup();
    // The walk's one decision after each wait: stop, finish or send the current group.
    void afterWait();
    void finish();

    std::array<bool, kGroups> m_members{};
    State m_state = State::Idle;
    int m_index = 0;
    int m_timeouts = 0;
    int m_refusals = 0;
    bool m_noted = false;
    // Ticks left of the wait for the current group's answer; 0 while nothing is awaited.
    int m_waitTicks = 0;
};

}  // namespace lumaro
