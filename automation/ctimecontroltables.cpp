/*
 * Pairs a list of table ids with a CMyTimeChildFrm in the time-control form. Each list item
 * carries its id as data, "T<k>" for the k-th day table name and "S<i>" for the i-th slot caption,
 * and picking an item makes the frame show that id.
 */
#include "ctimecontroltables.h"

#include "cmytimechildfrm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumaro {

CTimeControlTables::CTimeControlTables(DeviceContext &context, const QStringList &dayTableNames,
                                       const QStringList &slotCaptions, const QString &tableId, QWidget *parent)
    : QDialog(parent), m_tables(new QComboBox(this)), m_frame(new CMyTimeChildFrm(context, this, TableForm::TimeControl))
{
    setObjectName(QStringLiteral("CTimeControlTables"));
    setWindowTitle(tr("Time control tables"));
    m_tables->setObjectName(QStringLiteral("tableList"));
    // The shown text appends the id, e.g. a name at k = 1 becomes name + "#T1" with data "T1".
    for (int k = 0; k < dayTableNames.size(); ++k)
        m_tables->addItem(dayTableNames[k] + QStringLiteral("#T%1").arg(k), QStringLiteral("T%1").arg(k));
    for (int i = 0; i < slotCaptions.size(); ++i)
        m_tables->addItem(slotCaptions[i], QStringLiteral("S%1").arg(i));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Table:"), this));
    top->addWidget(m_tables, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_frame, 1);
    layout->addWidget(buttons);
    resize(900, 480);

    // Connected after the fill, so the index change from adding the first item does not reach the
    // frame before the requested table is shown.
    connect(m_tables, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_frame->showTable(m_tables->itemData(index).toString()); });
    // An empty id falls back to "T0"; with no day tables that id is absent and nothing is shown.
    showTable(tableId.isEmpty() ? QStringLiteral("T0") : tableId);
}

void CTimeControlTables::showTable(const QString &tableId)
{
    const int index = m_tables->findData(tableId);
    if (index < 0)
        return;
    // Selecting the already current item emits no change, so the frame is told directly; otherwise
    // the signal above does it.
    if (index == m_tables->currentIndex())
        m_frame->showTable(tableId);
    else
        m_tables->setCurrentIndex(index);
}

}  // namespace lumaro
