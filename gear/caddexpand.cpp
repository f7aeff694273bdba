/*
 * Shows the add dialog's tree. It starts with a single loading item, and a single-shot timer runs
 * the logic's one fill shortly after; the fill's filled signal rebuilds the tree from the node
 * list. Each tree item carries its node's ID in IdRole. Add sends the selected ID to the logic,
 * and the logic's nodeRemoved signal takes the matching item out of the tree and moves the
 * selection to its successor.
 */
#include "caddexpand.h"

#include "addexpand.h"
#include "devicecontext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
constexpr int kTreeWidth = 300;
constexpr int kTreeHeight = 360;

QString translated(const char *text)
{
    return QCoreApplication::translate("CAddExpand", text);
}
}  // namespace

CAddExpand::CAddExpand(DeviceContext &context, ExtendGroup &group, QWidget *parent)
    : QDialog(parent),
      m_logic(new AddExpand(context.store, context.prompter, group, this)),
      m_tree(new QTreeWidget(this)),
      m_add(new QPushButton(translated(QT_TRANSLATE_NOOP("CAddExpand", "Add")), this)),
      m_fillTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CAddExpand"));
    setWindowTitle(m_logic->title());
    m_tree->setObjectName(QStringLiteral("deviceTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMinimumSize(kTreeWidth, kTreeHeight);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{AddExpand::loadingText()}));
    m_add->setObjectName(QStringLiteral("addButton"));

    auto *buttons = new QDialogButtonBox(this);
    // An action-role button emits neither accepted nor rejected, so Add leaves the dialog open for
    // further adds.
    buttons->addButton(m_add, QDialogButtonBox::ActionRole);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CAddExpand", "Close")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddExpand::reject);
    connect(m_add, &QPushButton::clicked, this, &CAddExpand::addSelected);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);

    connect(m_logic, &AddExpand::filled, this, &CAddExpand::showNodes);
    connect(m_logic, &AddExpand::nodeRemoved, this, &CAddExpand::removeNode);
    // The window shows first, with the loading text, and is filled a moment later.
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(AddExpand::kFillDelayMs);
    connect(m_fillTimer, &QTimer::timeout, m_logic, &AddExpand::tick);
    m_fillTimer->start();
}

void CAddExpand::showNodes()
{
    // Clearing drops the loading item.
    m_tree->clear();
    QList<QTreeWidgetItem *> gateways;
    for (const AddExpand::Node &node : m_logic->nodes()) {
        auto *item = new QTreeWidgetItem(QStringList{node.label});
        item->setData(0, IdRole, node.id);
        // A gateway node starts a new top-level item and every other node goes under the last
        // gateway; a first node that is not a gateway is made top level rather than left without a
        // parent.
        if (node.kind == AddExpand::Node::Kind::Gateway || gateways.isEmpty())
            gateways.append(item);
        else
            gateways.last()->addChild(item);
    }
    m_tree->addTopLevelItems(gateways);
    m_tree->expandAll();
}

// The node that takes the place of the removed one is selected, so that several can be added in a
// row; past the last one of its level nothing is, so that a repeated "Add" never moves up to a
// gateway and adds its whole bus.
void CAddExpand::removeNode(const QString &id)
{
    QTreeWidgetItemIterator it(m_tree);
    // Walks all items, children included; an ID not in the tree leaves the iterator at null and
    // nothing changes.
    while (*it && (*it)->data(0, IdRole).toString() != id)
        ++it;
    QTreeWidgetItem *item = *it;
    if (!item)
        return;
    QTreeWidgetItem *parent = item->parent();
    // The position is taken before deletion, so that afterwards the same index names the following
    // sibling. Removing the second of three children selects the former third; removing the third
    // selects nothing.
    const int index = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
    // Cleared first, so that only the successor chosen below ends up selected.
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    // Deleting an item also deletes its children, so a removed gateway takes its groups and gear
    // with it.
    delete item;
    QTreeWidgetItem *next = parent ? parent->child(index) : m_tree->topLevelItem(index);
    if (next)
        m_tree->setCurrentItem(next);
}

void CAddExpand::addSelected()
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // With no selection, or with the loading item selected (it has no ID), the logic gets an empty
    // ID and answers with its no-selection warning.
    m_logic->add(selected.isEmpty() ? QString() : selected.first()->data(0, IdRole).toString());
}

}  // namespace lumaro
