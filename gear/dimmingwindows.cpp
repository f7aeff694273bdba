/*
 * Keeps at most one dimming window per target and places new windows in fixed slots. refOf() turns
 * a target into pointers to the window, shown flag and slot stored in its gear, group or broadcast
 * record, so this class itself holds only slot occupancy and positions. open() either toggles an
 * existing window, or creates, places, shows and watches a new one. released() frees the record
 * and the slot when that window is destroyed. Slot positions are computed once, when the first
 * window opens, from the host's sizes.
 */
#include "dimmingwindows.h"

#include "projectdata.h"
#include "protocol.h"

#include <algorithm>

namespace lumaro {

namespace p = protocol;

DimmingWindows::DimmingWindows(ProjectData &data, Host &host, QObject *parent)
    : QObject(parent), m_data(data), m_host(host)
{
}

// Slots fill upward from the lower right, one column at a time, moving left. A column start that
// would fall past the left edge restarts kColumnRestartStep pixels left of the previous restart.
// Main 1000x800, window 200x150, caption 30: top 620, x 770; slots 0..4 sit at y 620, 470, 320,
// 170, 20; slot 5 is (570, 620); after the column at x 170 the next column starts at 765.
QList<QPoint> DimmingWindows::slotPositions(QSize mainWindow, QSize window, int caption)
{
    const int w = window.width();
    const int h = window.height();
    const int top = mainWindow.height() - h - caption;
    int restart = mainWindow.width() - w - caption;
    int x = restart;
    int y = top;
    QList<QPoint> positions;
    positions.reserve(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        positions.append(QPoint(x, y));
        y -= h;
        if (y < 0) {
            x -= w;
            y = top;
            if (x < 0) {
                restart -= kColumnRestartStep;
                x = restart;
            }
        }
    }
    return positions;
}

DimmingWindows::Ref DimmingWindows::refOf(const DimmingTarget &t) const
{
    if (t.gateway < 0 || t.gateway > ProjectData::kLastGateway)
        return {};
    // The const_cast lets const lookups hand out writable pointers into the record; only open()
    // and released() write through them.
    GatewayRecord &gw = const_cast<ProjectData &>(m_data).gateway(t.gateway);
    if (p::target::isShortAddress(t.targetCode)) {
        GearRecord &r = gw.gear[size_t(t.targetCode)];
        return {&r.dimmingWindow, &r.windowShown, &r.windowSlot};
    }
    if (p::target::isGroup(t.targetCode)) {
        GroupRecord &r = gw.groups[size_t(t.targetCode - p::target::FirstGroup)];
        return {&r.dimmingWindow, &r.windowShown, &r.windowSlot};
    }
    if (t.targetCode == p::target::Broadcast)
        return {&gw.broadcast.dimmingWindow, &gw.broadcast.windowShown, &gw.broadcast.windowSlot};
    return {};
}

QObject *DimmingWindows::windowOf(const DimmingTarget &target) const
{
    const Ref ref = refOf(target);
    return ref.window ? *ref.window : nullptr;
}

int DimmingWindows::slotOf(const DimmingTarget &target) const
{
    const Ref ref = refOf(target);
    return ref.window && *ref.window ? int(*ref.slot) : -1;
}

QObject *DimmingWindows::open(const DimmingTarget &target)
{
    const Ref ref = refOf(target);
    if (!ref.window)
        return nullptr;
    // A repeated request flips the shown flag. The first repeat after opening restores the window
    // (shown was true), the next one minimises it, and so on.
    if (QObject *window = *ref.window) {
        if (*ref.shown)
            m_host.restore(window);
        else
            m_host.minimise(window);
        *ref.shown = !*ref.shown;
        return window;
    }
    QObject *window = m_host.create(target);
    // Positions come from the first window's compact size and stay as they are for every later
    // window, since m_positions is never cleared.
    if (m_positions.isEmpty())
        m_positions = slotPositions(m_host.mainWindowSize(), m_host.compactSize(window), m_host.captionHeight());
    // The lowest free slot; with all of them taken the window shares slot 0.
    const auto free = std::find(m_occupied.begin(), m_occupied.end(), false);
    const int slot = free == m_occupied.end() ? 0 : int(free - m_occupied.begin());
    m_occupied[size_t(slot)] = true;
    m_host.place(window, m_positions[slot]);
    *ref.window = window;
    *ref.slot = quint8(slot);
    // The window and the target are captured by value, so released() can still find the record
    // after the window is gone. It clears that record only if it still holds this window and not a
    // newer one.
    connect(window, &QObject::destroyed, this, [this, window, target] { released(window, target); });
    m_host.show(window);
    *ref.shown = true;
    return window;
}

void DimmingWindows::released(QObject *window, const DimmingTarget &target)
{
    const Ref ref = refOf(target);
    // The shown flag stays as it is; a new window sets it again.
    if (ref.window && *ref.window == window) {
        *ref.window = nullptr;
        m_occupied[*ref.slot] = false;
    }
}

void DimmingWindows::closeAll()
{
    // All windows are collected before any is closed, so a window that close() destroys at once,
    // clearing its record through released(), does not alter the records being walked.
    QList<QObject *> open;
    for (GatewayRecord &gw : m_data.bus.gateways) {
        for (GroupRecord &r : gw.groups)
            if (r.dimmingWindow)
                open.append(r.dimmingWindow);
        for (GearRecord &r : gw.gear)
            if (r.dimmingWindow)
                open.append(r.dimmingWindow);
        if (gw.broadcast.dimmingWindow)
            open.append(gw.broadcast.dimmingWindow);
    }
    for (QObject *window : open)
        m_host.close(window);
}

}  // namespace lumaro
