#pragma once

#include "timecontrol.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lumaro {

struct DeviceContext;
class TickDriver;

// The PC-side time control's view: the live clock, which day table each weekday runs, Start and
// Stop, today's table, and the four sequence slots with their lists. It owns the time control
// and the timers that drive it: the clock every second while the view is shown or timing control
// runs, the command queue every 10 ms while it holds frames, the sequences every 50 ms while one
// runs. "Edit tables..." opens the table view on the day tables and sequences it reads.
class messageView final : public QWidget
{
    Q_OBJECT
public:
    explicit messageView(DeviceContext &context, QWidget *parent = nullptr);

    TimeControl &logic() { return m_logic; }
    QPushButton *startButton() const { return m_start; }
    QComboBox *weekdayList(int weekday) const { return m_weekdays[size_t(weekday)]; }
    QCheckBox *slotBox(int slot) const { return m_slotBoxes[size_t(slot)]; }
    QTableWidget *todayList() const { return m_today; }
    QTableWidget *slotList(int slot) const { return m_slotLists[size_t(slot)]; }

    // Once the project is loaded: the clock runs, and three seconds later timing control and
    // the sequences that ran when the program was last left start again.
    void startClock();
    void toggleStart();
    // The table editor on a day table ("T3") or a sequence ("S1") of the working folder.
    void editTables(const QString &tableId = {});
    // One tick of the clock, as its timer runs it.
    void secondTick();

signals:
    void statusMessage(const QString &text);
    void statusClock(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showRunning(bool running);
    void showClock();
    void showToday();
    void showSlot(int slot);
    void showNames();
    int quietSecondTicks() const;

    DeviceContext &m_context;
    TimeControl m_logic;
    QLabel *m_clock;
    QLabel *m_weekday;
    QPushButton *m_start;
    QPushButton *m_edit;
    std::array<QComboBox *, TimeControl::kWeekdays> m_weekdays{};
    QLabel *m_todayText;
    QTableWidget *m_today;
    std::array<QCheckBox *, TimeControl::kSlots> m_slotBoxes{};
    std::array<QTableWidget *, TimeControl::kSlots> m_slotLists{};
    TickDriver *m_secondTimer;
    TickDriver *m_queueTimer;
    TickDriver *m_sequenceTimer;
};

}  // namespace lumaro
