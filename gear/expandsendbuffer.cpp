/*
 * Keeps frames in a fixed ring of 256 slots. put() fills the first free slot from m_next on, and
 * take() empties the slot at the cursor. m_waiting counts the occupied slots, so a full ring is
 * refused at once.
 */
#include "expandsendbuffer.h"

namespace lumaro {

void ExpandSendBuffer::clear()
{
    for (Slot &s : m_slots)
        s = Slot{};
    m_cursor = 0;
    m_next = 0;
    m_waiting = 0;
}

bool ExpandSendBuffer::put(const QByteArray &frame, const QString &text)
{
    if (frame.size() != kFrameBytes || m_waiting >= kSlots)
        return false;
    for (int i = 0; i < kSlots; ++i) {
        Slot &s = m_slots[size_t((m_next + i) % kSlots)];
        if (s.used)
            continue;
        s.frame = frame;
        s.text = text.left(kTextLimit);
        s.used = true;
        // m_next moves just past the filled slot, so after clear() the puts fill slots 0, 1, 2 in
        // order.
        m_next = (m_next + i + 1) % kSlots;
        ++m_waiting;
        return true;
    }
    return false;
}

void ExpandSendBuffer::seekFrame()
{
    if (m_waiting == 0)
        return;
    // Bounded to one lap; with a frame waiting, the loop stops on its slot.
    for (int i = 0; i < kSlots && !cursorOnFrame(); ++i)
        m_cursor = (m_cursor + 1) % kSlots;
}

ExpandSendBuffer::Slot ExpandSendBuffer::take()
{
    Slot out;
    // The swap leaves an empty Slot behind. Taking from a free slot returns used == false and
    // leaves m_waiting unchanged.
    std::swap(out, m_slots[size_t(m_cursor)]);
    if (out.used)
        --m_waiting;
    m_cursor = (m_cursor + 1) % kSlots;
    return out;
}

}  // namespace lumaro
