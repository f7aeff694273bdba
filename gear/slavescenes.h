#pragma once

#include "propertylists.h"
#include "propertypage.h"

#include <array>

namespace lumaro {

// The "Sence" page of the gear property sheet: the sixteen scene levels of a gear, group or all
// gear of a gateway (255 = not part of the scene), read from a gear and saved in one write of
// sixteen registers, kept in the project's section of a gear. Requester 229 while it exists.
class SlaveScenes final : public PropertyPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 12, SaveTag = 13 };
    static constexpr int kScenes = 16;
    static constexpr uint8_t kScenesItem = 0x0C;   // sixteen registers from here
    // A read or write of sixteen scenes takes sixteen DALI exchanges on the gateway's bus.
    static constexpr int kWaitFactor = 3;

    SlaveScenes(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);

    // Level 0..254, or 255 = MASK: the list index.
    int scene(int n) const { return m_scenes[size_t(n)]; }
    void select(int n, int level);

    void listsFilled();
    bool isReadEnabled() const { return m_filled && isGear(); }
    bool isSaveEnabled() const { return m_filled; }

    void read();
    void save();

    void onAnswer(int tag, const Frame &answer) override;

private:
    bool m_filled = false;
    std::array<int, kScenes> m_scenes{};
};

}  // namespace lumaro
