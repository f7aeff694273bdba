#pragma once

#include "firmwareupgrade.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumaro {

class TickDriver;
struct DeviceContext;

// "Update firmware": the upgrade window of the Tools menu. Shows FirmwareUpgrade's gateway and
// model lists, the chosen file, the progress (0..120), the status and the percentage, and forwards
// the file picker and the buttons. The window stays responsive while the upgrade runs; "Cancel"
// or closing the window ends the run at once.
class CUpdataDlg final : public QDialog
{
    Q_OBJECT
public:
    explicit CUpdataDlg(DeviceContext &context, QWidget *parent = nullptr);
    ~CUpdataDlg() override;

    FirmwareUpgrade &logic() { return *m_logic; }
    QProgressBar *progress() const { return m_progress; }
    QLabel *status() const { return m_status; }
    QLabel *percent() const { return m_percent; }

    void done(int result) override;

private:
    void chooseFile();
    void showState();

    FirmwareUpgrade *m_logic;
    TickDriver *m_driver;
    QComboBox *m_gateway;
    QComboBox *m_model;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_percent;
    QPushButton *m_update;
    QPushButton *m_cancel;
};

}  // namespace lumaro
