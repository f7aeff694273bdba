/*
 * Shows the DT8 colour variables that Dt8Variables supplies as rows of a tree list and lets the
 * user read or set them. The "TC" and "RGBW" boxes write straight into the logic. Its rowsChanged
 * rebuilds the rows through fillList, and its changed refreshes the value and remark texts through
 * showValues. A TickDriver drives the logic's timed work through tick(), quietTicks() and
 * skipTicks(), and scheduleChanging wakes it. Setting a row hands the logic an editor: the one
 * given by setEditor, otherwise this widget, whose overrides open modal dialogs and return nullopt
 * when the user cancels.
 */
#include "properslavedt8ver.h"

#include "csetdt8autoactive.h"
#include "csetrgbwcolour.h"
#include "devicecontext.h"
#include "dt8variables.h"
#include "tckelvintomirek.h"
#include "tickdriver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("ProperSlaveDt8Ver", text);
}
// Read-write rows stand out from the read-only ones.
const QColor kReadWriteBackground(0xE6, 0xF2, 0xFF);
}  // namespace

// The driver gets the logic's three timing callbacks, but ticking only starts at the end of the
// body, after the rows exist.
ProperSlaveDt8Ver::ProperSlaveDt8Ver(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_logic(new Dt8Variables(context, target, this)),
      m_driver(new TickDriver(Dt8Variables::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this)),
      m_tc(new QCheckBox(QStringLiteral("TC"), this)),
      m_rgbw(new QCheckBox(QStringLiteral("RGBW"), this)),
      m_list(new QTreeWidget(this)),
      m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("colourPage"));
    m_tc->setObjectName(QStringLiteral("tcBox"));
    m_rgbw->setObjectName(QStringLiteral("rgbwBox"));
    // The boxes take the logic's state before the toggled connections exist, so these two calls do
    // not write back into the logic.
    m_tc->setChecked(m_logic->isTcChecked());
    m_rgbw->setChecked(m_logic->isRgbwChecked());
    connect(m_tc, &QCheckBox::toggled, m_logic, &Dt8Variables::setTcChecked);
    connect(m_rgbw, &QCheckBox::toggled, m_logic, &Dt8Variables::setRgbwChecked);

    m_list->setObjectName(QStringLiteral("dt8List"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({QString(), translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Variable")),
                             translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Value")), QString(),
                             translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Remark"))});
    // The hidden number column holds the variable number that numberOf reads back, so rows never
    // depend on their position.
    m_list->hideColumn(NumberColumn);
    m_list->hideColumn(AccessColumn);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumSize(720, 300);
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right click on empty space gives a null item, so numberOf yields -1 and the menu opens
        // with Read and Setting disabled.
        contextMenu(numberOf(m_list->itemAt(at)))->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { readRow(numberOf(item)); });

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_tc);
    boxes->addWidget(m_rgbw);
    boxes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Right menu operation,or double click to read")), this));
    layout->addLayout(boxes);
    layout->addWidget(m_list);

    connect(m_logic, &Dt8Variables::rowsChanged, this, &ProperSlaveDt8Ver::fillList);
    connect(m_logic, &Dt8Variables::changed, this, &ProperSlaveDt8Ver::showValues);
    connect(m_logic, &Dt8Variables::scheduleChanging, m_driver, &TickDriver::wake);
    // The first fill happens here, and every later one follows rowsChanged.
    fillList();
    m_driver->start();
}

ProperSlaveDt8Ver::~ProperSlaveDt8Ver()
{
    // The driver stops here, in the body, which runs before QObject deletes the children, m_logic
    // among them.
    m_driver->stop();
}

void ProperSlaveDt8Ver::fillList()
{
    // The rows are rebuilt from scratch, in the column order of Column: number, name, empty value,
    // "RW" or "R", and empty remark.
    m_list->clear();
    for (int number : m_logic->visibleRows()) {
        const bool rw = Dt8Variables::isReadWrite(number);
        auto *item = new QTreeWidgetItem(m_list, {QString::number(number), Dt8Variables::nameOf(number), QString(),
                                                  rw ? QStringLiteral("RW") : QStringLiteral("R"), QString()});
        if (rw)
            for (int c = 0; c < ColumnCount; ++c)
                item->setBackground(c, kReadWriteBackground);
    }
    // The values are filled before the resize, so the value column is sized to the texts that were
    // just set.
    showValues();
    for (int c : {NameColumn, ValueColumn})
        m_list->resizeColumnToContents(c);
}

void ProperSlaveDt8Ver::showValues()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Each row's number, not its index, selects the value and the remark.
        const int number = numberOf(item);
        item->setText(ValueColumn, m_logic->value(number));
        item->setText(RemarkColumn, m_logic->remark(number));
    }
}

int ProperSlaveDt8Ver::numberOf(const QTreeWidgetItem *item) const
{
    return item ? item->text(NumberColumn).toInt() : -1;
}

QMenu *ProperSlaveDt8Ver::contextMenu(int number)
{
    // The one menu is reused; clear drops the previous row's actions together with their
    // connections before the new ones are added.
    m_menu->clear();
    QAction *read = m_menu->addAction(translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Read")));
    QAction *set = m_menu->addAction(translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "Setting")));
    QAction *remove = m_menu->addAction(translated(QT_TRANSLATE_NOOP("ProperSlaveDt8Ver", "RemoveColourScene")));
    // Read is decided by the logic's state when the menu is built, while Setting is decided only
    // by the variable number.
    read->setEnabled(number >= 0 && m_logic->canRead());
    set->setEnabled(number >= 0 && Dt8Variables::canSet(number));
    // This page has no scenes.
    remove->setEnabled(false);
    connect(read, &QAction::triggered, this, [this, number] { readRow(number); });
    connect(set, &QAction::triggered, this, [this, number] { setRow(number); });
    return m_menu;
}

void ProperSlaveDt8Ver::readRow(int number)
{
    if (number >= 0)
        m_logic->read(number);
}

void ProperSlaveDt8Ver::setRow(int number)
{
    // Without a set editor, the widget passes itself as the Dt8Editor it privately inherits, so
    // the logic's requests reach the dialog methods below.
    m_logic->setting(number, m_editor ? *m_editor : static_cast<Dt8Editor &>(*this));
}

std::optional<uint16_t> ProperSlaveDt8Ver::mirek(uint16_t current)
{
    // The current value opens the dialog, and a cancel returns nullopt so the logic can tell it
    // apart from a chosen value.
    TcKelvinToMirek dialog(current, m_context.prompter, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.mirek();
}

std::optional<int> ProperSlaveDt8Ver::autoActive(int current)
{
    CSetDt8AutoActive dialog(current, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.index();
}

std::optional<int> ProperSlaveDt8Ver::channelColour(int current)
{
    CSetRGBWColour dialog(current, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.index();
}

}  // namespace lumaro
