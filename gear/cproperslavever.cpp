/*
 * Builds the variables page from a SlaveVariables object: one list per row, plus the measured CDS
 * value, the PIR status and a Check button, which are visible only for the sensor form. The lists
 * start empty and are filled once, on a single-shot timer. After that the logic is told through
 * listsFilled. User choices go to select and the buttons go to read, save and check. Every changed
 * signal rewrites the selections, the texts and the button states.
 */
#include "cproperslavever.h"

#include "pagelayout.h"
#include "slavevariables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CProperties", text);
}

// Both label tables are indexed by SlaveVariables::Row, so their order must match that enum.
constexpr std::array<const char *, SlaveVariables::RowCount> kLabels = {
    QT_TRANSLATE_NOOP("CProperties", "Max level:"), QT_TRANSLATE_NOOP("CProperties", "Min level:"),
    QT_TRANSLATE_NOOP("CProperties", "Power on level:"), QT_TRANSLATE_NOOP("CProperties", "System failure level:"),
    QT_TRANSLATE_NOOP("CProperties", "Fade time:"), QT_TRANSLATE_NOOP("CProperties", "Fade rate:")};
// The sensor form uses the registers for its own settings; minimum and fade rate are hidden.
constexpr std::array<const char *, SlaveVariables::RowCount> kSensorLabels = {
    QT_TRANSLATE_NOOP("CProperties", "Set CDS values:"), QT_TRANSLATE_NOOP("CProperties", "?:"),
    QT_TRANSLATE_NOOP("CProperties", "Come brightness value:"), QT_TRANSLATE_NOOP("CProperties", "Leave brightness value:"),
    QT_TRANSLATE_NOOP("CProperties", "Delay time:"), QT_TRANSLATE_NOOP("CProperties", "?:")};
}  // namespace

CProperSlaveVer::CProperSlaveVer(DeviceContext &context, const CurrentTarget &target, int model, QWidget *parent)
    : QWidget(parent),
      m_logic(new SlaveVariables(context, target, model, this)),
      m_measured(new QLineEdit(this)),
      m_presence(new QLineEdit(this)),
      m_check(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Check")), this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CProperties", "Save")), this))
{
    setObjectName(QStringLiteral("variablesPage"));
    const bool sensor = m_logic->isSensorForm();
    auto *grid = new QGridLayout;
    for (int r = 0; r < SlaveVariables::RowCount; ++r) {
        // The sensor form gives the same registers its own labels.
        m_labels[size_t(r)] = new QLabel(translated(sensor ? kSensorLabels[size_t(r)] : kLabels[size_t(r)]), this);
        m_lists[size_t(r)] = new QComboBox(this);
        m_lists[size_t(r)]->setObjectName(QStringLiteral("variable%1").arg(r));
        m_lists[size_t(r)]->setMaxVisibleItems(20);
        m_lists[size_t(r)]->setMinimumContentsLength(16);
        grid->addWidget(m_labels[size_t(r)], r, 0);
        grid->addWidget(m_lists[size_t(r)], r, 1);
        // The hidden rows are still created, so list indices keep matching the rows.
        const bool hidden = sensor && (r == SlaveVariables::MinLevel || r == SlaveVariables::FadeRate);
        m_labels[size_t(r)]->setVisible(!hidden);
        m_lists[size_t(r)]->setVisible(!hidden);
        // r is captured by value, so each list reports its own row.
        connect(m_lists[size_t(r)], &QComboBox::activated, this, [this, r](int index) {
            m_logic->select(SlaveVariables::Row(r), index);
        });
    }
    auto *measuredLabel = new QLabel(translated(QT_TRANSLATE_NOOP("CProperties", "Current CDS measured value:")), this);
    auto *presenceLabel = new QLabel(translated(QT_TRANSLATE_NOOP("CProperties", "Current PIR measured status:")), this);
    m_measured->setReadOnly(true);
    m_presence->setReadOnly(true);
    m_check->setObjectName(QStringLiteral("checkButton"));
    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    const int row = SlaveVariables::RowCount;
    grid->addWidget(measuredLabel, row, 0);
    grid->addWidget(m_measured, row, 1);
    grid->addWidget(presenceLabel, row + 1, 0);
    grid->addWidget(m_presence, row + 1, 1);
    grid->addWidget(m_check, row + 2, 1, Qt::AlignRight);
    // These widgets are created for every model but shown only for the sensor form.
    for (QWidget *w : {static_cast<QWidget *>(measuredLabel), static_cast<QWidget *>(presenceLabel),
                       static_cast<QWidget *>(m_measured), static_cast<QWidget *>(m_presence), static_cast<QWidget *>(m_check)})
        w->setVisible(sensor);

    arrangePropertyPage(this, grid, m_read, m_save);

    connect(m_read, &QPushButton::clicked, m_logic, &SlaveVariables::read);
    connect(m_save, &QPushButton::clicked, m_logic, &SlaveVariables::save);
    connect(m_check, &QPushButton::clicked, m_logic, &SlaveVariables::check);
    connect(m_logic, &SlaveVariables::changed, this, &CProperSlaveVer::showState);
    // The entries are added after a delay of kFillDelayMs, so the page shows first. The showState
    // call below runs while the lists are still empty.
    QTimer::singleShot(kFillDelayMs, this, &CProperSlaveVer::fillLists);
    showState();
}

void CProperSlaveVer::fillLists()
{
    // The lists are filled only once; a second call finds row 0 already filled.
    if (m_lists[0]->count() > 0)
        return;
    // Repainting is paused while all the entries go in, then resumed.
    setUpdatesEnabled(false);
    for (int r = 0; r < SlaveVariables::RowCount; ++r)
        m_lists[size_t(r)]->addItems(m_logic->entries(SlaveVariables::Row(r)));
    setUpdatesEnabled(true);
    // The logic is told only after every list holds its entries.
    m_logic->listsFilled();
}

void CProperSlaveVer::showState()
{
    for (int r = 0; r < SlaveVariables::RowCount; ++r)
        m_lists[size_t(r)]->setCurrentIndex(m_logic->selection(SlaveVariables::Row(r)));
    m_measured->setText(m_logic->measurementText());
    m_presence->setText(m_logic->presenceText());
    m_read->setEnabled(m_logic->isReadEnabled());
    // Check follows the same condition as Read.
    m_check->setEnabled(m_logic->isReadEnabled());
    m_save->setEnabled(m_logic->isSaveEnabled());
}

}  // namespace lumaro
