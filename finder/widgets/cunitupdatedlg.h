#pragma once

#include "unitupgrade.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tessaro {

class MonotonicClock;
class FinderPrompter;
class UnitFinder;

// The upgrade window of one unit (the marked row's IP and device type): the file, the progress
// and the step. It owns the transfer (UnitUpgrade), wakes it when its next wait falls due, and
// stops it when the window closes.
class CUnitUpdateDlg final : public QDialog
{
    Q_OBJECT
public:
    CUnitUpdateDlg(UnitFinder &finder, FinderPrompter &prompter, MonotonicClock &clock, int row, QWidget *parent = nullptr,
                   UnitUpgrade::Timings timings = UnitUpgrade::Timings());

    UnitUpgrade &upgrade() { return m_upgrade; }
    // What the "..." button does after its file dialog.
    void chooseFile(const QString &path);
    void reject() override;

private:
    void refresh();
    void schedule();

    UnitUpgrade m_upgrade;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QProgressBar *m_progress;
    QLabel *m_percent;
    QLabel *m_warning;
    QLabel *m_status;
    QPushButton *m_update;
    QPushButton *m_cancel;
    QTimer m_wake;
};

}  // namespace tessaro
