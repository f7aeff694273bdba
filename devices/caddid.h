#pragma once

#include <QDialog>

class QComboBox;

namespace lumaro {

class AddId;
class ScanResults;
struct DeviceContext;

// The manual-ID dialog ("Add ID") of the scan window: appends a gear that the scan did not
// report to the scan results. The logic is AddId.
class CAddId final : public QDialog
{
    Q_OBJECT
public:
    CAddId(DeviceContext &context, ScanResults &results, QWidget *parent = nullptr);
    ~CAddId() override;

    AddId &logic() { return *m_logic; }
    // The row OK appended, or -1.
    int addedRow() const { return m_addedRow; }

private:
    void ok();

    AddId *m_logic;
    QComboBox *m_id;
    QComboBox *m_type;
    int m_addedRow = -1;
};

}  // namespace lumaro
