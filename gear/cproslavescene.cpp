/*
 * Shows the sixteen scene levels of the target in combo lists and edits them through SlaveScenes.
 * A choice in a list goes to select, and Read and Save call the logic directly. The logic's
 * changed signal drives showState. The lists start empty and are filled once, either by a
 * single-shot timer kFillDelayMs after construction or by an earlier explicit fillLists. After
 * filling, the logic is told through listsFilled.
 */
#include "cproslavescene.h"

#include "pagelayout.h"
#include "propertylists.h"
#include "slavescenes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProperties", text);
}
constexpr int kRowsPerColumn = 8;
}  // namespace

CProSlaveScene::CProSlaveScene(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_logic(new SlaveScenes(context, target, this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Save")), this))
{
    setObjectName(QStringLiteral("scenePage"));
    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    auto *grid = new QGridLayout;
    const QString format = translated(QT_TRANSLATE_NOOP("CProperties", "Scene %1:"));
    for (int n = 0; n < SlaveScenes::kScenes; ++n) {
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("scene%1").arg(n));
        list->setMaxVisibleItems(20);
        list->setMinimumContentsLength(14);
        m_lists[size_t(n)] = list;
        // Each column of eight scenes takes two grid columns: the label in the even one and the
        // list in the next. For example, scene 11 goes to row 3, with its label in column 2 and
        // its list in column 3.
        const int column = n / kRowsPerColumn * 2;
        grid->addWidget(new QLabel(format.arg(n), this), n % kRowsPerColumn, column);
        grid->addWidget(list, n % kRowsPerColumn, column + 1);
        // activated fires only on a user's choice, not on the setCurrentIndex calls in showState.
        connect(list, &QComboBox::activated, this, [this, n](int index) { m_logic->select(n, index); });
    }
    arrangePropertyPage(this, grid, m_read, m_save);

    connect(m_read, &QPushButton::clicked, m_logic, &SlaveScenes::read);
    connect(m_save, &QPushButton::clicked, m_logic, &SlaveScenes::save);
    connect(m_logic, &SlaveScenes::changed, this, &CProSlaveScene::showState);
    // The timer has this page as its context, so the fill is dropped if the page is destroyed
    // before the delay ends.
    QTimer::singleShot(kFillDelayMs, this, &CProSlaveScene::fillLists);
    showState();
}

void CProSlaveScene::fillLists()
{
    // Both the timer and an explicit call reach this method. A filled first list marks the whole
    // page as filled, so the second call does nothing.
    if (m_lists[0]->count() > 0)
        return;
    // Updates are held off while all sixteen lists receive their entries, so the page repaints
    // once.
    setUpdatesEnabled(false);
    const QStringList levels = propertylists::levels(true);
    for (QComboBox *list : m_lists)
        list->addItems(levels);
    setUpdatesEnabled(true);
    // Called only after all lists hold their entries.
    m_logic->listsFilled();
}

void CProSlaveScene::showState()
{
    for (int n = 0; n < SlaveScenes::kScenes; ++n)
        m_lists[size_t(n)]->setCurrentIndex(m_logic->scene(n));
    m_read->setEnabled(m_logic->isReadEnabled());
    m_save->setEnabled(m_logic->isSaveEnabled());
}

}  // namespace lumaro
