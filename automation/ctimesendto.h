#pragma once

#include "timesendto.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QTableWidget;

namespace lumaro {

class TickDriver;
struct DeviceContext;

// "Send To": the transfer window of the timing table or of one sequence, for the table shown in
// the table view. Shows TimeSendTo's target list and progress and forwards the buttons; the
// window stays responsive while a run goes on, and closing it ends the run.
class CTimeSendTo final : public QDialog
{
    Q_OBJECT
public:
    CTimeSendTo(DeviceContext &context, const QString &tableId, const QList<TimingEntry> &entries,
                QWidget *parent = nullptr);
    ~CTimeSendTo() override;

    TimeSendTo &logic() { return *m_logic; }
    QTableWidget *list() const { return m_list; }
    QProgressBar *progress() const { return m_progress; }

    void done(int result) override;

private:
    void fillList();
    void showState();

    TimeSendTo *m_logic;
    TickDriver *m_driver;
    QTableWidget *m_list;
    QProgressBar *m_progress;
    QPushButton *m_sendTo;
    QPushButton *m_turnOn;
    QPushButton *m_turnOff;
    QPushButton *m_ok;
};

}  // namespace lumaro
