/*
 * Builds the modal gear property sheet from its Properties logic, which supplies the window title
 * and the list of pages. The constructor makes one tab for each page that has a case below and
 * forwards the group page's subtree refresh request as the sheet's own signal. Cancel rejects the
 * dialog. fillLists reaches only the variables and scene pages, whose lists are otherwise filled
 * after a delay. The destructor's order decides when the pages are destroyed relative to the
 * logic.
 */
#include "cproperties.h"

#include "cdalisensor.h"
#include "cproperslavever.h"
#include "cprodimmingkey.h"
#include "cproslavegroup.h"
#include "cproslavescene.h"
#include "properslavedt8ver.h"
#include "cslaveverdt8sence.h"
#include "properties.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumaro {

CProperties::CProperties(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QDialog(parent), m_logic(std::make_unique<Properties>(context, target)), m_tabs(new QTabWidget(this))
{
    setModal(true);
    setWindowTitle(m_logic->title());
    m_tabs->setObjectName(QStringLiteral("pages"));
    // Tabs follow the order availablePages returns. A page that reaches the default case adds no
    // tab, so hasPages can be false even when pages were listed.
    for (Properties::Page page : m_logic->availablePages()) {
        QWidget *widget = nullptr;
        switch (page) {
        case Properties::Page::Variables:
            widget = m_variables = new CProperSlaveVer(context, target, m_logic->model(), m_tabs);
            break;
        case Properties::Page::Group:
            widget = m_group = new CProSlaveGroup(context, target, m_tabs);
            connect(m_group, &CProSlaveGroup::subtreeRefreshRequested, this, &CProperties::subtreeRefreshRequested);
            break;
        case Properties::Page::Scene:
            widget = m_scene = new CProSlaveScene(context, target, m_tabs);
            break;
        case Properties::Page::Colour:
            widget = m_colour = new ProperSlaveDt8Ver(context, target, m_tabs);
            break;
        case Properties::Page::General:
            widget = m_general = new CSlaveVerDT8Sence(context, target, m_tabs);
            break;
        case Properties::Page::KeyPage:
            widget = m_key = new CProDimmingKey(context, target, m_tabs);
            break;
        case Properties::Page::SensorPage:
            // The sensor page is kept in no member, so no accessor returns it and fillLists never
            // reaches it.
            widget = new CDaliSensor(context, target, m_tabs);
            break;
        default: break;
        }
        if (widget)
            m_tabs->addTab(widget, Properties::tabText(page));
    }
    auto *cancel = new QPushButton(QCoreApplication::translate("CProperties", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // SetMinimumSize keeps the dialog at least as large as the layout needs for its biggest page.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

// The pages go before the logic that disabled the status poll.
CProperties::~CProperties()
{
    // Members are destroyed before the QDialog base deletes its children, so m_logic's unique_ptr
    // would go first. Deleting the tab widget here destroys the pages, its children, while the
    // logic still exists.
    delete m_tabs;
}

bool CProperties::hasPages() const
{
    return m_tabs->count() > 0;
}

void CProperties::fillLists()
{
    // A null pointer means that page is not on this sheet.
    if (m_variables)
        m_variables->fillLists();
    if (m_scene)
        m_scene->fillLists();
}

}  // namespace lumaro
