/*
 * Shows and edits the sixteen group memberships of the target through SlaveGroups. Each check box
 * click is passed to setMember, and Read and Save call the logic directly. When the logic emits
 * changed, showState redraws every box and both buttons. A TickDriver calls the logic's tick every
 * kTickMs, asks quietTicks how many ticks it may sleep through, and reports skipped ticks with
 * skipTicks. scheduleChanging wakes the driver. The driver runs from the end of construction until
 * the destructor stops it.
 */
#include "cproslavegroup.h"

#include "pagelayout.h"
#include "slavegroups.h"
#include "tickdriver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProperties", text);
}
// Box g goes to row g / 4, column g % 4. For example, group 9 is at row 2, column 1.
constexpr int kBoxesPerRow = 4;
}  // namespace

CProSlaveGroup::CProSlaveGroup(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_logic(new SlaveGroups(context, target, this)),
      m_driver(new TickDriver(SlaveGroups::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Save")), this))
{
    setObjectName(QStringLiteral("groupPage"));
    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    auto *grid = new QGridLayout;
    const QString format = translated(QT_TRANSLATE_NOOP("CProperties", "Group %1"));
    for (int g = 0; g < SlaveGroups::kGroups; ++g) {
        auto *box = new QCheckBox(format.arg(g), this);
        box->setObjectName(QStringLiteral("group%1").arg(g));
        m_boxes[size_t(g)] = box;
        grid->addWidget(box, g / kBoxesPerRow, g % kBoxesPerRow);
        // clicked fires only on user input, so setChecked in showState does not feed back into
        // setMember.
        connect(box, &QCheckBox::clicked, this, [this, g](bool checked) { m_logic->setMember(g, checked); });
    }
    arrangePropertyPage(this, grid, m_read, m_save);

    connect(m_read, &QPushButton::clicked, m_logic, &SlaveGroups::read);
    connect(m_save, &QPushButton::clicked, m_logic, &SlaveGroups::save);
    connect(m_logic, &SlaveGroups::changed, this, &CProSlaveGroup::showState);
    // Wakes the driver so it stops sleeping on a tick count the logic has just changed.
    connect(m_logic, &SlaveGroups::scheduleChanging, m_driver, &TickDriver::wake);
    connect(m_logic, &SlaveGroups::subtreeRefreshRequested, this, &CProSlaveGroup::subtreeRefreshRequested);
    m_driver->start();
    showState();
}

CProSlaveGroup::~CProSlaveGroup()
{
    // Stopping here, in the body, ends the ticks before the QWidget base deletes the children,
    // which include the logic and the driver.
    m_driver->stop();
}

void CProSlaveGroup::showState()
{
    for (int g = 0; g < SlaveGroups::kGroups; ++g)
        m_boxes[size_t(g)]->setChecked(m_logic->isMember(g));
    // Both buttons share the one enable state from the logic.
    m_read->setEnabled(m_logic->areButtonsEnabled());
    m_save->setEnabled(m_logic->areButtonsEnabled());
}

}  // namespace lumaro
