#pragma once

#include "scanslave.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace lumaro {

struct DeviceContext;

// The scan window ("Scan Slave Gear") of one gateway: the gateway finds and addresses the gear
// on its bus, the window lists them, marks the doubtful ones red, flashes them and opens the
// gear dialog for the chosen row. Modal; the logic (ScanSlave) registers with the link and
// disables the background status poll for as long as the window exists.
class CScanSlave final : public QDialog
{
    Q_OBJECT
public:
    // Columns of the result list.
    enum Column { ColId, ColModel, ColStatus, ColTd, ColAddress, ColMh, ColMm, ColMl, ColDt, ColumnCount };

    CScanSlave(DeviceContext &context, int gateway, QWidget *parent = nullptr);
    ~CScanSlave() override;

    ScanSlave &logic() { return m_logic; }
    ScanResults &results() { return m_logic.results(); }
    QTableWidget *list() const { return m_list; }
    bool isTimerRunning() const;

signals:
    // "Add" (mode 0, add from scan) or "Change ID" (mode 1) of the gear "A%dT%02X".
    void gearDialogRequested(int mode, const QString &text);
    // Closed without a running scan: refresh the gateway's subtree and refill the gear list.
    void refreshRequested(int gateway);

protected:
    void done(int result) override;

private:
    void showState();
    void showRow(int row);
    void fillRows();
    void syncTimer();
    void manualAdd();

    ScanSlave m_logic;
    DeviceContext &m_context;
    QComboBox *m_gatewayId = nullptr;
    QRadioButton *m_expand = nullptr;
    QRadioButton *m_anew = nullptr;
    QRadioButton *m_location = nullptr;
    QComboBox *m_address = nullptr;
    QCheckBox *m_danger = nullptr;
    QPushButton *m_manualAdd = nullptr;
    QComboBox *m_interval = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_selectId = nullptr;
    QCheckBox *m_offMax = nullptr;
    QCheckBox *m_minMax = nullptr;
    QLabel *m_description = nullptr;
    QCheckBox *m_readLast = nullptr;
    QTableWidget *m_list = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_scan = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_changeId = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer *m_timer = nullptr;
};

}  // namespace lumaro
