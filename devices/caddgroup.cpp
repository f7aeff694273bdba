/*
 * The group dialog's widgets around an AddGroup logic: a name field, a list of the gateway's other
 * gear and a list of the group's members, with ">>" and "<<" between them and an OK button. The
 * buttons and double-clicks pass a row index to the logic's add or remove; the logic's changed
 * signal redraws the lists through showLists, and a QTimer feeds its tick(). OK runs the logic's
 * accept, which can refuse the name; every other way of closing goes through done, which stops the
 * timer and calls the logic's close once, guarded by m_closing.
 */
#include "caddgroup.h"

#include "addgroup.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumaro {

namespace {
constexpr int kIdWidth = 80;
constexpr int kNameWidth = 170;
constexpr int kListHeight = 260;

// A flat, single-selection list of two columns (ID, name); its minimum width is both columns plus
// 4 pixels.
QTreeWidget *makeList(QWidget *parent, const QString &objectName)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setColumnCount(2);
    list->setHeaderLabels({QCoreApplication::translate("CAddGroup", "ID"), QCoreApplication::translate("CAddGroup", "Name")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->resizeSection(0, kIdWidth);
    list->header()->resizeSection(1, kNameWidth);
    list->setMinimumSize(kIdWidth + kNameWidth + 4, kListHeight);
    return list;
}

// Rebuilds all rows from the logic's gear and keeps the selection at the same row index where
// possible.
void fillList(QTreeWidget *list, const QList<AddGroup::Gear> &gear)
{
    // The index is taken before clear(), which deletes the current item.
    const int selected = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (const AddGroup::Gear &g : gear)
        items.append(new QTreeWidgetItem(QStringList{g.id, g.name}));
    list->addTopLevelItems(items);
    // The row below a moved one takes its place, so that several can be moved in a row.
    if (selected >= 0 && list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(std::min(selected, list->topLevelItemCount() - 1)));
}

// -1 when nothing is selected; that value is passed to the logic's add or remove unchanged.
int selectedRow(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}
}  // namespace

CAddGroup::CAddGroup(DeviceContext &context, int gateway, int group, QWidget *parent)
    : QDialog(parent),
      m_logic(new AddGroup(context, gateway, group, this)),
      m_name(new QLineEdit(this)),
      m_others(makeList(this, QStringLiteral("others"))),
      m_members(makeList(this, QStringLiteral("members"))),
      m_add(new QPushButton(QStringLiteral(">>"), this)),
      m_remove(new QPushButton(QStringLiteral("<<"), this)),
      m_ok(new QPushButton(QCoreApplication::translate("CAddGroup", "OK"), this)),
      m_timer(new QTimer(this))
{
    setModal(true);
    setWindowTitle(m_logic->title());
    m_name->setObjectName(QStringLiteral("groupName"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_name->setText(m_logic->name());

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QCoreApplication::translate("CAddGroup", "Group Name:"), this));
    nameRow->addWidget(m_name, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QCoreApplication::translate("CAddGroup", "Control Gear"), this), 0, 0);
    grid->addWidget(new QLabel(m_logic->groupListTitle(), this), 0, 2);
    grid->addWidget(m_others, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_members, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(grid);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    // SetMinimumSize lets the user enlarge the dialog but not shrink it below what its lists need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_name, &QLineEdit::textEdited, m_logic, &AddGroup::setName);
    connect(m_add, &QPushButton::clicked, this, [this] { m_logic->add(selectedRow(m_others)); });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_logic->remove(selectedRow(m_members)); });
    // A double-click moves the clicked row, whatever row is selected.
    connect(m_others, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_logic->add(m_others->indexOfTopLevelItem(item));
    });
    connect(m_members, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_logic->remove(m_members->indexOfTopLevelItem(item));
    });
    connect(m_ok, &QPushButton::clicked, this, &CAddGroup::accept);
    connect(m_logic, &AddGroup::changed, this, &CAddGroup::showLists);
    connect(m_logic, &AddGroup::groupChanged, this, &CAddGroup::groupChanged);
    connect(m_timer, &QTimer::timeout, m_logic, &AddGroup::tick);
    m_timer->start(AddGroup::kTickMs);
    showLists();
}

CAddGroup::~CAddGroup() = default;

// Rows are rebuilt only when a list's length differs from the logic's; a move always changes both
// lengths, while a change that keeps both lengths only updates the buttons and leaves the rows and
// their selection untouched.
void CAddGroup::showLists()
{
    if (m_others->topLevelItemCount() != m_logic->others().size()
        || m_members->topLevelItemCount() != m_logic->members().size()) {
        fillList(m_others, m_logic->others());
        fillList(m_members, m_logic->members());
    }
    m_add->setEnabled(m_logic->areButtonsEnabled());
    m_remove->setEnabled(m_logic->areButtonsEnabled());
}

void CAddGroup::accept()
{
    // The name is handed over first, so the logic checks the text the field shows now.
    m_logic->setName(m_name->text());
    // A refused name keeps the dialog open.
    if (!m_logic->accept())
        return;
    // QDialog::accept calls done(), so m_closing is set first to keep done from calling the
    // logic's close as well.
    m_closing = true;
    m_timer->stop();
    QDialog::accept();
}

// Cancel, Escape and the window's close button end up here; the name is still passed on before the
// logic closes.
void CAddGroup::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        m_timer->stop();
        m_logic->setName(m_name->text());
        m_logic->close();
    }
    QDialog::done(result);
}

}  // namespace lumaro
