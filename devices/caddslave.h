#pragma once

#include "addslave.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace lumaro {

struct DeviceContext;
class ScanResults;

// The gear dialog: adds gear found by a scan to the project, changes a found gear's short
// address, or edits a gear's name, location and remark. Modal; its logic (AddSlave) registers
// with the link and disables the background status poll for as long as the dialog exists. The
// scan window opens it in the two scan modes, the device tree in edit mode.
class CAddSlave final : public QDialog
{
    Q_OBJECT
public:
    using Mode = AddSlave::Mode;

    // `text`: "A5T01" in the scan modes, the gear's key "M3A17" in edit mode; `results` null in
    // edit mode.
    CAddSlave(DeviceContext &ctx, Mode mode, const QString &text, ScanResults *results,
              QWidget *parent = nullptr);
    ~CAddSlave() override;

    AddSlave &logic() { return *m_logic; }

    void done(int result) override;

signals:
    // The edited gear's new name: relabel the selected tree node.
    void relabelRequested(const QString &name);
    // A gear's name, location or remark changed: the gear list rewrites its row.
    void gearTextsChanged(int gateway, int address);
    // The dialog closed: rebuild the gateway's subtree, refill its gear list.
    void subtreeRefreshRequested(int gateway);
    void gearListRefillRequested(int gateway);

private:
    void showState();
    void press();

    AddSlave *m_logic;
    QComboBox *m_id;
    QCheckBox *m_check;
    QLineEdit *m_name;
    QLineEdit *m_location;
    QLineEdit *m_remark;
    QPushButton *m_button;
    QTimer *m_timer;
    bool m_closing = false;
};

}  // namespace lumaro
