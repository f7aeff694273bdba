/*
 * Builds the widget view of an extended group and connects it both ways with an ExtendGroup logic
 * object. User actions on the scene buttons, level list, slider, percent and command buttons, the
 * member list and its context menu are forwarded to the logic. The logic's signals drive
 * fillRows(), showChecks(), showSceneNames(), showLevel() and showSending() back. A TickDriver,
 * started and stopped by showSending(), calls into the logic while a send is in progress. The
 * m_filling flag separates changes the view makes itself from check-box changes made by the user.
 */
#include "cextendgroup.h"

#include "levelscale.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// Strings are looked up in the "CExtendGroup" translation context, matching the QT_TRANSLATE_NOOP
// markers.
QString translated(const char *source)
{
    return QCoreApplication::translate("CExtendGroup", source);
}

// The level list has 255 entries, one per level from 0 to 254, so a row index is the level itself.
constexpr int kLevelCount = 255;
// Captions of the percent buttons; a button hands the logic its index in this table, not the
// percent.
constexpr int kPercents[] = {0, 25, 50, 75, 100};
}  // namespace

CExtendGroup::CExtendGroup(DeviceContext &context, QWidget *parent)
    : QWidget(parent),
      m_logic(new ExtendGroup(context, this)),
      m_levels(new QListWidget(this)),
      m_slider(new QSlider(Qt::Horizontal, this)),
      m_list(new QTreeWidget(this)),
      m_total(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_stop(new QPushButton(this))
{
    setObjectName(QStringLiteral("CExtendGroup"));
    // The driver ticks every ExtendGroup::kTickMs and is given three callbacks into the logic: one
    // per tick, one asked for quietTicks(), and one that skips a given number of ticks.
    m_sendTimer = new TickDriver(ExtendGroup::kTickMs,
                                 {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                                  [this](int ticks) { m_logic->skipTicks(ticks); }},
                                 this);

    auto *scenes = new QGroupBox(this);
    scenes->setObjectName(QStringLiteral("scenes"));
    auto *sceneGrid = new QGridLayout(scenes);
    // Scene n hands its own number to recallScene().
    for (int n = 0; n < ExtendGroup::kSceneCount; ++n) {
        auto *b = new QPushButton(scenes);
        b->setObjectName(QStringLiteral("scene%1").arg(n));
        b->setMinimumWidth(70);
        // Eight buttons per grid row: scene 10 goes to row 1, column 2.
        sceneGrid->addWidget(b, n / 8, n % 8);
        connect(b, &QPushButton::clicked, m_logic, [this, n] { m_logic->recallScene(n); });
        // m_scenes is indexed by scene number; showSceneNames() relies on that order.
        m_scenes << b;
    }

    m_levels->setObjectName(QStringLiteral("levelList"));
    // Painting is off while the level entries are added in a single addItems() call, then turned
    // back on.
    m_levels->setUpdatesEnabled(false);
    QStringList entries;
    for (int level = 0; level < kLevelCount; ++level)
        entries << levelscale::levelEntryText(level);
    m_levels->addItems(entries);
    m_levels->setUpdatesEnabled(true);
    m_levels->setUniformItemSizes(true);
    m_levels->setFixedHeight(96);
    m_levels->setMinimumWidth(140);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setRange(0, 100);
    m_slider->setMinimumWidth(200);

    auto *percents = new QHBoxLayout;
    static const char *const percentNames[] = {"p0", "p25", "p50", "p75", "p100"};
    // percentNames runs parallel to kPercents and must have the same length.
    for (int i = 0; i < int(std::size(kPercents)); ++i) {
        auto *b = new QPushButton(QStringLiteral("%1%").arg(kPercents[i]), this);
        b->setObjectName(QLatin1String(percentNames[i]));
        percents->addWidget(b);
        connect(b, &QPushButton::clicked, m_logic, [this, i] { m_logic->percentButton(i); });
    }
    auto *commands = new QHBoxLayout;
    using C = ExtendGroup::Command;
    // Each entry pairs an untranslated caption with the command it sends; the caption is
    // translated for the button but also gives the object name.
    const std::pair<const char *, C> commandButtons[] = {
        {QT_TRANSLATE_NOOP("CExtendGroup", "Up"), C::Up},     {QT_TRANSLATE_NOOP("CExtendGroup", "Off"), C::Off},
        {QT_TRANSLATE_NOOP("CExtendGroup", "Down"), C::Down}, {QT_TRANSLATE_NOOP("CExtendGroup", "Min."), C::Min},
        {QT_TRANSLATE_NOOP("CExtendGroup", "Max."), C::Max},
    };
    for (const auto &[text, command] : commandButtons) {
        auto *b = new QPushButton(translated(text), this);
        // Object names come from the source text with dots removed and in lower case: "Min."
        // becomes "min".
        b->setObjectName(QLatin1String(text).toString().remove(u'.').toLower());
        commands->addWidget(b);
        connect(b, &QPushButton::clicked, m_logic, [this, command] { m_logic->command(command); });
    }
    auto *controls = new QVBoxLayout;
    controls->addWidget(m_slider);
    controls->addLayout(percents);
    controls->addLayout(commands);
    controls->addStretch();
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(m_levels);
    levelRow->addLayout(controls);
    levelRow->addStretch();

    m_list->setObjectName(QStringLiteral("members"));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(NameColumn, 360);
    m_list->setColumnWidth(IdColumn, 120);
    // Every column from Gateway ID onward is hidden; only the name and ID columns show.
    for (int c = GatewayIdColumn; c < ColumnCount; ++c)
        m_list->setColumnHidden(c, true);

    m_total->setObjectName(QStringLiteral("total"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_stop->setObjectName(QStringLiteral("stop"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_total);
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_stop);
    bottom->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scenes);
    layout->addLayout(levelRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    // The progress bar and stop button appear only while showSending(true) is in effect.
    m_progress->hide();
    m_stop->hide();

    // A click and an activation (Enter or double-click) both dim to the clicked row, which equals
    // the level.
    connect(m_levels, &QListWidget::itemClicked, m_logic, [this](QListWidgetItem *item) { m_logic->dimTo(m_levels->row(item)); });
    connect(m_levels, &QListWidget::itemActivated, m_logic, [this](QListWidgetItem *item) { m_logic->dimTo(m_levels->row(item)); });
    // While dragged the list follows the slider; the level goes out on release only.
    connect(m_slider, &QSlider::valueChanged, this, [this](int percent) {
        // The blocker keeps the list's own signals quiet while its current row follows the slider.
        // Changes made without a held handle, from keys or the wheel, are sent at once; during a
        // drag only the list moves.
        const QSignalBlocker block(m_levels);
        m_levels->setCurrentRow(levelscale::percentToLevel(percent));
        if (!m_slider->isSliderDown())
            m_logic->dimTo(levelscale::percentToLevel(percent));
    });
    // On release, the slider's final percent is converted to a level and sent.
    connect(m_slider, &QSlider::sliderReleased, m_logic, [this] { m_logic->dimTo(levelscale::percentToLevel(m_slider->value())); });
    // Only a click on the name column's header toggles all members; the other headers do nothing.
    connect(m_list->header(), &QHeaderView::sectionClicked, m_logic, [this](int section) {
        if (section == NameColumn)
            m_logic->toggleAll();
    });
    // fillRows() and showChecks() set check states themselves, which raises itemChanged. m_filling
    // makes those changes be ignored, so only user clicks on the name column's box reach
    // setChecked().
    connect(m_list, &QTreeWidget::itemChanged, m_logic, [this](QTreeWidgetItem *item, int column) {
        if (!m_filling && column == NameColumn)
            m_logic->setChecked(m_list->indexOfTopLevelItem(item), item->checkState(NameColumn) == Qt::Checked);
    });
    // The row index of the double-clicked item selects the member whose dimming window is
    // requested.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        emit dimmingRequested(m_logic->dimmingTarget(m_list->indexOfTopLevelItem(item)));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CExtendGroup::showContextMenu);
    connect(m_stop, &QPushButton::clicked, m_logic, &ExtendGroup::stop);

    // The logic-to-view connections: each signal redraws the part of the view it concerns.
    connect(m_logic, &ExtendGroup::rowsChanged, this, &CExtendGroup::fillRows);
    connect(m_logic, &ExtendGroup::checksChanged, this, &CExtendGroup::showChecks);
    connect(m_logic, &ExtendGroup::sceneNamesChanged, this, &CExtendGroup::showSceneNames);
    connect(m_logic, &ExtendGroup::levelChanged, this, &CExtendGroup::showLevel);
    connect(m_logic, &ExtendGroup::statusMessage, this, &CExtendGroup::statusMessage);
    connect(m_logic, &ExtendGroup::sendingChanged, this, &CExtendGroup::showSending);
    connect(m_logic, &ExtendGroup::progressChanged, m_progress, &QProgressBar::setValue);
    // scheduleChanging wakes the send driver.
    connect(m_logic, &ExtendGroup::scheduleChanging, m_sendTimer, &TickDriver::wake);
    // The ticks take their time from the answer: the next one comes as soon as the link, which
    // is still handing the answer over, is idle, instead of up to a tick later. Each frame of a
    // long send would otherwise wait for the timer's phase.
    connect(m_logic, &ExtendGroup::answered, m_sendTimer, [this] {
        // Restarts through start(true) only while the driver is running, so an answer that arrives
        // after a send has stopped does not start it again.
        if (m_sendTimer->isActive())
            m_sendTimer->start(true);
    });
    // Sets all texts once; later changeEvent() and fillRows() call it again.
    retranslate();
}

CExtendGroup::~CExtendGroup() = default;

void CExtendGroup::openGroup(const QString &key, const QString &label)
{
    m_logic->open(key, label);
}

void CExtendGroup::add()
{
    // The add dialog itself is opened by whoever receives addRequested; this only passes on the
    // open group's key and label.
    emit addRequested(m_logic->key(), m_logic->label());
}

void CExtendGroup::retranslate()
{
    // The scene box has no member pointer, so it is found by the object name given in the
    // constructor.
    if (auto *box = findChild<QGroupBox *>(QStringLiteral("scenes")))
        box->setTitle(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Scene")));
    m_stop->setText(translated(QT_TRANSLATE_NOOP("CExtendGroup", "stop")));
    // Header labels follow the Column enum order, nine labels for ColumnCount columns. The first
    // comes from the logic, so it can change with the group's contents.
    m_list->setHeaderLabels({m_logic->headerText(), translated(QT_TRANSLATE_NOOP("CExtendGroup", "ID")),
                             translated(QT_TRANSLATE_NOOP("CExtendGroup", "Gateway ID")),
                             translated(QT_TRANSLATE_NOOP("CExtendGroup", "Slave ID")),
                             translated(QT_TRANSLATE_NOOP("CExtendGroup", "CMD")),
                             translated(QT_TRANSLATE_NOOP("CExtendGroup", "ID")), QStringLiteral("GD"),
                             QStringLiteral("SD"), QStringLiteral("CD")});
    m_total->setText(m_logic->totalText());
}

void CExtendGroup::changeEvent(QEvent *event)
{
    // A language change redoes every text before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CExtendGroup::fillRows()
{
    // Indexed by int(r.icon); the row's icon value must stay below the four entries of this table.
    static const QStyle::StandardPixmap kIcons[] = {QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DriveNetIcon,
                                                    QStyle::SP_ComputerIcon};
    // m_filling stays set for the whole rebuild, so no check state set here reaches the logic.
    m_filling = true;
    m_list->setUpdatesEnabled(false);
    // clear() deletes the old items; pointers to them are invalid afterwards.
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const ExtendGroup::Row &r : m_logic->rows()) {
        const ExpandMember &m = r.member;
        // Column values are given in the Column enum order, name first.
        auto *item = new QTreeWidgetItem(QStringList{r.name, m.id, m.gatewayId, m.slaveId, m.cmd, QString::number(m.number),
                                                     QString::number(m.gd), QString::number(m.sd), QString::number(m.cd)});
        item->setIcon(NameColumn, style()->standardIcon(kIcons[int(r.icon)]));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, r.checked ? Qt::Checked : Qt::Unchecked);
        items << item;
    }
    // All rows are added in one call, while painting is off.
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
    m_filling = false;
    // Refreshes the header and "Total" texts, which the logic derives from its rows.
    retranslate();
}

void CExtendGroup::showChecks()
{
    m_filling = true;
    const QList<ExtendGroup::Row> &rows = m_logic->rows();
    // Row i of the logic maps to top-level item i. The loop stops at the shorter of the two, so an
    // item count that is out of step leaves the extra entries untouched.
    for (int i = 0; i < rows.size() && i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(NameColumn, rows[i].checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

void CExtendGroup::showSceneNames()
{
    // Button n shows the logic's name for scene n, in the order kept by m_scenes.
    for (int n = 0; n < m_scenes.size(); ++n)
        m_scenes[n]->setText(m_logic->sceneName(n));
}

void CExtendGroup::showLevel(int level)
{
    // Both blockers keep a level coming from the logic from being sent back to it through the list
    // or slider handlers.
    const QSignalBlocker blockList(m_levels);
    const QSignalBlocker blockSlider(m_slider);
    m_levels->setCurrentRow(level);
    // The slider shows the level converted to percent; the list shows the level itself.
    m_slider->setValue(levelscale::levelToPercent(level));
}

void CExtendGroup::showSending(bool sending)
{
    if (sending) {
        // The bar runs from 0 to the logic's progressMaximum(), starts from 0, and is then
        // advanced by progressChanged.
        m_progress->setRange(0, m_logic->progressMaximum());
        m_progress->setValue(0);
        m_sendTimer->start();
    } else {
        // Stopping the driver ends the ticks into the logic; the bar and stop button are hidden
        // below.
        m_sendTimer->stop();
    }
    m_progress->setVisible(sending);
    m_stop->setVisible(sending);
}

void CExtendGroup::showContextMenu(const QPoint &at)
{
    // A new menu is built for every request and deletes itself when closed, through
    // WA_DeleteOnClose.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("memberMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Add")), this, &CExtendGroup::add);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Delete")), this, [this] {
        QTreeWidgetItem *item = m_list->currentItem();
        // Delete passes the selected current row, or -1 when no row is both current and selected.
        m_logic->deleteRow(item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1);
    });
    // Edit and Insert are shown but disabled and have no handler.
    menu->addAction(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Edit")))->setEnabled(false);
    menu->addAction(translated(QT_TRANSLATE_NOOP("CExtendGroup", "Insert")))->setEnabled(false);
    // The request position is in viewport coordinates, so it is mapped from the viewport to global
    // coordinates.
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

}  // namespace lumaro
