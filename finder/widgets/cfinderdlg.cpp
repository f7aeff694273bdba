/*
 * Builds the main window around a UnitFinder it owns: the buttons, the scan address, the count and
 * port labels, and a table whose columns follow UnitFinder's column table. The finder's
 * listCleared and unitAdded signals rebuild the table row by row at the finder's own indexes, and
 * each new row refits the columns and may widen the window. Selecting a row marks it in the
 * finder. Setting, Update and a double click open a modal window for the marked row, and the
 * destructor removes those windows before the finder goes.
 */
#include "cfinderdlg.h"

#include "csettingdlg.h"
#include "cunitupdatedlg.h"
#include "finderprompter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The two status pictures: the network port open (a green light) or not (a red one, crossed).
QPixmap statusPicture(bool open)
{
    // Drawn in code at 16 by 16 pixels, so no image file is needed.
    constexpr int kSize = 16;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(open ? QColor(0x2E, 0xB8, 0x4B) : QColor(0xD0, 0x30, 0x30));
    painter.drawEllipse(QRectF(1.5, 1.5, kSize - 3, kSize - 3));
    if (!open) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(5, 5), QPointF(kSize - 5, kSize - 5));
        painter.drawLine(QPointF(kSize - 5, 5), QPointF(5, kSize - 5));
    }
    return pixmap;
}

}  // namespace

CFinderDlg::CFinderDlg(const Context &context, QWidget *parent)
    : QDialog(parent), m_context(context),
      m_finder(context.port, context.prompter, context.prescan, context.files)
{
    setWindowTitle(QStringLiteral("Tessaro"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(true);

    m_scan = new QPushButton(tr("Scan"), this);
    m_setting = new QPushButton(tr("Setting"), this);
    m_update = new QPushButton(tr("Update"), this);
    m_exit = new QPushButton(tr("Exit"), this);
    // With auto-default off, Return in the scan address field presses no button.
    for (QPushButton *b : {m_scan, m_setting, m_update, m_exit})
        b->setAutoDefault(false);
    m_scan->setObjectName(QStringLiteral("scan"));
    m_setting->setObjectName(QStringLiteral("setting"));
    m_update->setObjectName(QStringLiteral("update"));
    m_exit->setObjectName(QStringLiteral("exit"));

    auto *scanLabel = new QLabel(tr("Specify scan IP"), this);
    m_scanAddress = new QLineEdit(QStringLiteral("255.255.255.255"), this);
    m_scanAddress->setObjectName(QStringLiteral("scanAddress"));
    // Matches 0 to 255 per octet, with four octets joined by dots. The validator still lets
    // partial text through while the user types, so scan() parses the address again.
    const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])");
    m_scanAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("%1(\\.%1){3}").arg(octet)), m_scanAddress));
    // Wide enough for the broadcast address, with room to spare.
    m_scanAddress->setMinimumWidth(m_scanAddress->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255  ")) + 8);
    scanLabel->setBuddy(m_scanAddress);

    m_found = new QLabel(this);
    m_localPort = new QLabel(withNumber(tr("Port:%d"), m_finder.localPort()), this);
    auto *version = new QLabel(versionText(), this);
    m_status = new QLabel(this);
    // Set once here; nothing in this window redraws it later.
    m_status->setPixmap(statusPicture(m_finder.isOpen()));
    m_status->setToolTip(m_finder.isOpen() ? tr("The network port is open.")
                                           : tr("The network port could not be opened: scans are not possible."));
    m_found->setObjectName(QStringLiteral("found"));
    m_localPort->setObjectName(QStringLiteral("localPort"));
    m_status->setObjectName(QStringLiteral("status"));
    showCount();

    m_list = new QTableWidget(0, UnitFinder::ColumnCount, this);
    m_list->setObjectName(QStringLiteral("units"));
    QStringList headers;
    for (int c = 0; c < UnitFinder::ColumnCount; ++c)
        headers << QCoreApplication::translate("Tessaro", UnitFinder::column(c).header);
    m_list->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < UnitFinder::ColumnCount; ++c) {
        // A column of width 0 is hidden rather than removed, so row texts keep their column
        // indexes.
        if (UnitFinder::column(c).width == 0)
            m_list->setColumnHidden(c, true);
    }
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    // Mouse events land on the viewport, not on the table itself, so the filter watches the
    // viewport.
    m_list->viewport()->installEventFilter(this);

    auto *top = new QHBoxLayout;
    for (QPushButton *b : {m_scan, m_setting, m_update, m_exit})
        top->addWidget(b);
    top->addSpacing(12);
    top->addWidget(scanLabel);
    top->addWidget(m_scanAddress);
    top->addStretch();
    top->addWidget(m_found);
    top->addSpacing(8);
    top->addWidget(m_localPort);
    top->addSpacing(8);
    top->addWidget(version);
    top->addWidget(m_status);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    // Each column as wide as given, or as its header or a typical value needs (in Chinese too),
    // and the window as wide as the columns: nothing is cut off before the first scan.
    const QString samples[UnitFinder::ColumnCount] = {
        QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("001A2B3C4D5E"), QStringLiteral("255.255.255.255"),
        QStringLiteral("65535"), QString(), QStringLiteral("65535"), QStringLiteral("255.255.255.255"),
        QStringLiteral("255.255.255.255"), QString(), QStringLiteral("255"),
        QCoreApplication::translate("Tessaro", "unknown-MODEL")};
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int c = 0; c < UnitFinder::ColumnCount; ++c) {
        if (!m_list->isColumnHidden(c))
            m_baseWidths[c] = std::max({UnitFinder::column(c).width, m_list->horizontalHeader()->sectionSizeHint(c) + 4,
                                        metrics.horizontalAdvance(samples[c]) + 12});
    }
    fitColumns();
    const QMargins margins = layout->contentsMargins();
    // The window is at least as wide as the columns plus the layout's margins, never narrower than
    // the dialog's own size hint, and 420 pixels high.
    resize(qMax(listWidth() + margins.left() + margins.right(), sizeHint().width()), 420);

    connect(m_scan, &QPushButton::clicked, this, &CFinderDlg::scan);
    connect(m_setting, &QPushButton::clicked, this, &CFinderDlg::openSetting);
    connect(m_update, &QPushButton::clicked, this, &CFinderDlg::openUpdate);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem *> selected = m_list->selectedItems();
        // Selection is single, so any selected item gives the row; an emptied selection is not
        // passed to the finder.
        if (!selected.isEmpty())
            m_finder.select(selected.first()->row());
    });
    // The table mirrors the finder's list, and it is only ever emptied all at once.
    connect(&m_finder, &UnitFinder::listCleared, this, &CFinderDlg::clearRows);
    connect(&m_finder, &UnitFinder::unitAdded, this, &CFinderDlg::addRow);
}

CFinderDlg::~CFinderDlg()
{
    // The setting and upgrade windows use the finder, which goes before QWidget deletes its
    // children: they go first, a closed one still waiting for its deferred delete included.
    qDeleteAll(findChildren<QDialog *>(Qt::FindDirectChildrenOnly));
}

void CFinderDlg::scan()
{
    const std::optional<Ipv4> target = parseDotted(m_scanAddress->text());
    if (!target) {
        // The message names the field by its translated label.
        m_context.prompter.warn(UnitFinder::tr("\"%1\" needs an IP address such as 192.168.1.20.")
                                    .arg(tr("Specify scan IP")));
        return;
    }
    m_finder.scan(*target);
}

void CFinderDlg::clearRows()
{
    m_list->clearSelection();
    // The selection is emptied first, so no item is selected when the rows go; the selection
    // handler ignores an empty selection.
    m_list->setRowCount(0);
    showCount();
}

void CFinderDlg::addRow(int row)
{
    // Inserted at the finder's index, so table rows and finder rows keep the same numbers.
    m_list->insertRow(row);
    const QStringList texts = m_finder.rowTexts(row);
    for (int c = 0; c < texts.size(); ++c)
        m_list->setItem(row, c, new QTableWidgetItem(texts.at(c)));
    m_list->scrollToItem(m_list->item(row, UnitFinder::NetName));
    fitColumns();
    // A wider value than expected widens the window rather than hiding a column, as far as the
    // screen allows.
    const int missing = listWidth() - m_list->width();
    if (missing > 0 && !isMaximized() && !isFullScreen()) {
        const QScreen *display = screen();
        const int room = display ? display->availableGeometry().width() - frameGeometry().width() : missing;
        resize(width() + qMin(missing, qMax(0, room)), height());
    }
    showCount();
}

int CFinderDlg::listWidth() const
{
    // Both frame sides and the width of a vertical scroll bar count, so the columns fit even when
    // the scroll bar shows.
    int width = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < UnitFinder::ColumnCount; ++c)
        if (!m_list->isColumnHidden(c))
            width += m_list->columnWidth(c);
    return width;
}

void CFinderDlg::fitColumns()
{
    // The base widths, or wider where a cell needs it.
    for (int c = 0; c < UnitFinder::ColumnCount; ++c) {
        if (m_list->isColumnHidden(c))
            continue;
        m_list->resizeColumnToContents(c);
        // A base of 120 with contents of 150 gives 154; contents of 90 keep 120.
        m_list->setColumnWidth(c, qMax(m_baseWidths[c], m_list->columnWidth(c) + 4));
    }
}

void CFinderDlg::showCount()
{
    m_found->setText(withNumber(tr("Find:%d"), m_finder.count()));
}

bool CFinderDlg::eventFilter(QObject *watched, QEvent *event)
{
    // A double click anywhere in the list, on a row or not, opens the marked row's settings.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openSetting();
        // Consumed, so the table does not also handle the double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

CSettingDlg *CFinderDlg::openSetting()
{
    const int row = m_finder.requireMarkedRow();
    // A negative row means nothing is marked, and no window opens.
    if (row < 0)
        return nullptr;
    auto *dialog = new CSettingDlg(m_finder, row, this);
    // The window is deleted when closed, and being application-modal it blocks the main window.
    // show() returns at once, so the new window can be returned.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

CUnitUpdateDlg *CFinderDlg::openUpdate()
{
    const int row = m_finder.requireMarkedRow();
    if (row < 0)
        return nullptr;
    // The upgrade window also gets the prompter and the clock from the context.
    auto *dialog = new CUnitUpdateDlg(m_finder, m_context.prompter, m_context.clock, row, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

}  // namespace tessaro
