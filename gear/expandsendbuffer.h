#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace lumaro {

// The frames of one extended group command waiting to go out, one member each: 256 slots of a
// 6-byte frame (without checksum) and its log text, a read cursor that runs cyclically over the
// slots, and the count of occupied slots. ExtendGroup fills it and empties it one frame per send.
class ExpandSendBuffer
{
public:
    static constexpr int kSlots = 256;
    static constexpr int kFrameBytes = 6;
    static constexpr int kTextLimit = 100;

    struct Slot {
        QByteArray frame;
        QString text;
        bool used = false;
    };

    // Frees every slot; the next put() fills slot 0 and the cursor starts there.
    void clear();
    // Into the next free slot; false when all 256 are taken or the frame is not six bytes.
    bool put(const QByteArray &frame, const QString &text);

    int waiting() const { return m_waiting; }
    int cursor() const { return m_cursor; }
    bool cursorOnFrame() const { return m_slots[size_t(m_cursor)].used; }
    // Moves the cursor on, cyclically, to the next occupied slot (stays when none waits).
    void seekFrame();
    // The frame at the cursor: the slot is freed and the cursor moves on (after 255 back to 0).
    Slot take();

private:
    std::array<Slot, kSlots> m_slots{};
    int m_cursor = 0;
    int m_next = 0;
    int m_waiting = 0;
};

}  // namespace lumaro
