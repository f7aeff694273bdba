#pragma once

#include "seqedit.h"

#include <QDialog>

class QLineEdit;

namespace lumaro {

struct DeviceContext;

// The rename dialog of a timing table or sequence: one field "Name:". The behaviour is SeqEdit's.
class CSeqEdit final : public QDialog
{
    Q_OBJECT
public:
    CSeqEdit(DeviceContext &context, const QString &tableId, QWidget *parent = nullptr);

    SeqEdit &logic() { return m_logic; }
    QLineEdit *nameField() const { return m_name; }
    void accept() override;

signals:
    void renamed(const QString &name);

private:
    SeqEdit m_logic;
    QLineEdit *m_name;
};

}  // namespace lumaro
