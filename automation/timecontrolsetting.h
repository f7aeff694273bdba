#pragma once

#include <QString>
#include <QStringList>

namespace lumaro {

struct DeviceContext;

// Which sequences a gateway runs in its four sequence slots: the lists of the gateway's
// "TimeControl" page. Each slot's choice is written to the gateway's "S%dSEL" key at once.
class TimeControlSetting
{
public:
    static constexpr int kSlots = 4;
    static constexpr int kLinkButtons = 1 + kSlots;   // the timing table and each slot

    // `gateway` 1..16.
    TimeControlSetting(DeviceContext &context, int gateway);

    int gateway() const { return m_gateway; }
    // The timing table as "name#T0".
    QString timingItem() const;
    // Every sequence as "name#S%d", in id order, and their ids.
    const QStringList &sequenceItems() const { return m_items; }
    const QStringList &sequenceIds() const { return m_ids; }
    // The item of slot 1..4: its index in sequenceItems(), -1 for none.
    int selected(int slot) const;
    // Writes the id of the item into the slot's key.
    void choose(int slot, int item);

private:
    QString keyOf(int slot) const;

    DeviceContext &m_ctx;
    const int m_gateway;
    QStringList m_items;
    QStringList m_ids;
};

}  // namespace lumaro
