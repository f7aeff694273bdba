#pragma once

#include "dimmingtarget.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <array>

namespace lumaro {

class ProjectData;

// The main window's table of dimming windows: at most one window per target (its reference,
// slot and shown flag live in the target's record of the project data), 100 slots stacked up
// from the main window's lower right corner, and repeated requests for an open window that
// alternate between restoring and minimising it. QtCore only: the windows themselves are made,
// placed and shown by a Host (the main window's, or a test's).
class DimmingWindows final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlots = 100;
    static constexpr int kColumnRestartStep = 5;

    class Host
    {
    public:
        virtual ~Host() = default;
        virtual QObject *create(const DimmingTarget &target) = 0;
        // Outer size of the main window, compact size of a dimming window, caption height.
        virtual QSize mainWindowSize() const = 0;
        virtual QSize compactSize(QObject *window) const = 0;
        virtual int captionHeight() const = 0;
        virtual void place(QObject *window, QPoint at) = 0;
        virtual void show(QObject *window) = 0;
        virtual void restore(QObject *window) = 0;
        virtual void minimise(QObject *window) = 0;
        virtual void close(QObject *window) = 0;
    };

    DimmingWindows(ProjectData &data, Host &host, QObject *parent = nullptr);

    // Opens the target's window, or restores or minimises the open one. Returns the window.
    QObject *open(const DimmingTarget &target);
    // Closes every open dimming window.
    void closeAll();

    bool isOccupied(int slot) const { return m_occupied[size_t(slot)]; }
    QPoint position(int slot) const { return m_positions.value(slot); }
    // The slot the target's record holds, -1 when it has no window.
    int slotOf(const DimmingTarget &target) const;
    QObject *windowOf(const DimmingTarget &target) const;

    // The slot positions as the first window computes them: main window W x H, dimming window
    // w x h, caption height c.
    static QList<QPoint> slotPositions(QSize mainWindow, QSize window, int caption);

private:
    struct Ref {
        QObject **window = nullptr;
        bool *shown = nullptr;
        quint8 *slot = nullptr;
    };
    Ref refOf(const DimmingTarget &target) const;
    void released(QObject *window, const DimmingTarget &target);

    ProjectData &m_data;
    Host &m_host;
    std::array<bool, kSlots> m_occupied{};
    QList<QPoint> m_positions;
};

}  // namespace lumaro
