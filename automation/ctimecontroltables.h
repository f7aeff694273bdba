#pragma once

#include <QDialog>

class QComboBox;

namespace lumaro {

struct DeviceContext;
class CMyTimeChildFrm;

// Creates and edits the time control's own tables with the table view and the entry editor: the
// day tables T0..T6 and the sequences S0..S3, in the working folder and in the form the time
// control reads.
class CTimeControlTables final : public QDialog
{
    Q_OBJECT
public:
    CTimeControlTables(DeviceContext &context, const QStringList &dayTableNames, const QStringList &slotCaptions,
                       const QString &tableId, QWidget *parent = nullptr);

    CMyTimeChildFrm *frame() const { return m_frame; }
    QComboBox *tableList() const { return m_tables; }
    void showTable(const QString &tableId);

private:
    QComboBox *m_tables;
    CMyTimeChildFrm *m_frame;
};

}  // namespace lumaro
