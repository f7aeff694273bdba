/*
 * Builds the entry editor's widgets around an AddTime object that holds every value. Each widget
 * handler passes the user's input to AddTime; where that choice can change other fields, showState
 * then redraws every widget from AddTime. Depending on whether the table is a sequence, either the
 * clock and weekday widgets or the seconds widgets are hidden once, at construction. The device
 * tree starts as a placeholder, and 50 ms later buildTree replaces it and loads the edited entry;
 * tree selections made before then are ignored. Accept hands the finished entry out through a
 * signal and closes the dialog except in Add mode.
 */
#include "caddtime.h"

#include "ccolorpickerdlg.h"
#include "cdt8tc.h"
#include "comvariable.h"
#include "devicecontext.h"
#include "settingcomvariable.h"
#include "timingcodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CAddTime", text);
}
constexpr int kTreeDelayMs = 50;
// Item data roles that carry a node's gateway and target; they are read back when the current item
// changes.
constexpr int kNodeGateway = Qt::UserRole;
constexpr int kNodeTarget = Qt::UserRole + 1;

// Copies the node and all its descendants recursively; the caller takes ownership of the returned
// root item.
QTreeWidgetItem *makeItems(const AddTime::Node &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.label});
    item->setData(0, kNodeGateway, node.gateway);
    item->setData(0, kNodeTarget, node.target);
    for (const AddTime::Node &child : node.children)
        item->addChild(makeItems(child));
    return item;
}
}  // namespace

// The accept button's text comes from m_logic, which works only because m_logic is declared before
// m_accept and so is constructed first.
CAddTime::CAddTime(DeviceContext &context, const QString &tableId, AddTime::Mode mode, const TimingEntry &edited,
                   QWidget *parent, TableForm tableForm)
    : QDialog(parent), m_context(context), m_logic(context.store, context.prompter, tableId, mode, edited, tableForm),
      m_tree(new QTreeWidget(this)), m_gateway(new QComboBox(this)), m_target(new QComboBox(this)),
      m_command(new QComboBox(this)), m_hour(new QComboBox(this)), m_minute(new QComboBox(this)),
      m_seconds(new QLineEdit(this)),
      m_sequenceOff(new QCheckBox(translated(QT_TRANSLATE_NOOP("CAddTime", "Turn off sequential execution")), this)),
      m_valueButton(new QPushButton(this)), m_valueText(new QLineEdit(this)),
      m_accept(new QPushButton(m_logic.acceptText(), this))
{
    setObjectName(QStringLiteral("CAddTime"));
    setModal(true);
    setWindowTitle(m_logic.title());
    m_tree->setObjectName(QStringLiteral("deviceTree"));
    m_gateway->setObjectName(QStringLiteral("gatewayList"));
    m_target->setObjectName(QStringLiteral("targetList"));
    m_command->setObjectName(QStringLiteral("commandList"));
    m_hour->setObjectName(QStringLiteral("hourList"));
    m_minute->setObjectName(QStringLiteral("minuteList"));
    m_seconds->setObjectName(QStringLiteral("secondsField"));
    m_sequenceOff->setObjectName(QStringLiteral("sequenceOffBox"));
    m_valueButton->setObjectName(QStringLiteral("valueButton"));
    m_valueText->setObjectName(QStringLiteral("valueText"));
    m_accept->setObjectName(QStringLiteral("acceptButton"));

    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(260, 320);
    // A placeholder without gateway or target data; while m_treeBuilt is false, selecting it is
    // ignored.
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{translated(QT_TRANSLATE_NOOP("CAddTime", "Loading,Please wait..."))}));

    for (int g = 0; g < TimingCodes::kGatewayCount; ++g)
        m_gateway->addItem(TimingCodes::gatewayText(g));
    for (int t = 0; t < TimingCodes::kTargetCount; ++t)
        m_target->addItem(TimingCodes::targetText(t));
    // Both lists are read-only displays: only tree selections, through showState, change them.
    m_gateway->setEnabled(false);
    m_target->setEnabled(false);
    m_command->addItems(TimingCodes::commandTexts());
    m_command->setMaxVisibleItems(20);
    // Item index equals value for hours and minutes, so showState can set hour() and minute()
    // directly as indexes.
    for (int h = 0; h < 24; ++h)
        m_hour->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    for (int m = 0; m < 60; ++m)
        m_minute->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    m_valueText->setReadOnly(true);

    auto *form = new QGridLayout;
    int row = 0;
    form->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Gateway:")), this), row, 0);
    form->addWidget(m_gateway, row++, 1, 1, 3);
    form->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Slave:")), this), row, 0);
    form->addWidget(m_target, row++, 1, 1, 3);

    auto *clockLabel = new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Time(H:M):")), this);
    auto *colon = new QLabel(QStringLiteral(":"), this);
    form->addWidget(clockLabel, row, 0);
    form->addWidget(m_hour, row, 1);
    form->addWidget(colon, row, 2);
    form->addWidget(m_minute, row++, 3);
    m_clockWidgets = {clockLabel, m_hour, colon, m_minute};

    auto *secondsLabel = new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Time(S):")), this);
    auto *range = new QLabel(m_logic.secondsRangeText(), this);
    auto *accuracy = new QLabel(m_logic.secondsAccuracyText(), this);
    form->addWidget(secondsLabel, row, 0);
    form->addWidget(m_seconds, row, 1);
    form->addWidget(range, row++, 2, 1, 2);
    form->addWidget(accuracy, row++, 1, 1, 3);
    form->addWidget(m_sequenceOff, row++, 1, 1, 3);
    m_secondsWidgets = {secondsLabel, m_seconds, range, accuracy, m_sequenceOff};

    auto *week = new QGridLayout;
    // Array position d is the weekday index AddTime uses; the texts stand as written.
    static const char *const kDays[AddTime::kWeekdays] = {
        QT_TRANSLATE_NOOP("CAddTime", "Sum"), QT_TRANSLATE_NOOP("CAddTime", "Mon"), QT_TRANSLATE_NOOP("CAddTime", "Tue"),
        QT_TRANSLATE_NOOP("CAddTime", "Wed"), QT_TRANSLATE_NOOP("CAddTime", "Thu"), QT_TRANSLATE_NOOP("CAddTime", "Fri"),
        QT_TRANSLATE_NOOP("CAddTime", "Sat")};
    for (int d = 0; d < AddTime::kWeekdays; ++d) {
        auto *box = new QCheckBox(translated(kDays[d]), this);
        box->setObjectName(QStringLiteral("weekday%1").arg(d));
        m_week[size_t(d)] = box;
        // Four boxes per row: day 5 goes to row 1, column 1.
        week->addWidget(box, d / 4, d % 4);
        m_weekWidgets << box;
        // showState blocks this signal while it sets the boxes, so only user clicks reach
        // setWeekday.
        connect(box, &QCheckBox::toggled, this, [this, d](bool on) { m_logic.setWeekday(d, on); });
    }
    auto *weekLabel = new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Week:")), this);
    m_weekWidgets << weekLabel;
    form->addWidget(weekLabel, row, 0, Qt::AlignTop);
    form->addLayout(week, row++, 1, 1, 3);

    form->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CAddTime", "Command:")), this), row, 0);
    form->addWidget(m_command, row++, 1, 1, 3);
    form->addWidget(m_valueButton, row, 0);
    form->addWidget(m_valueText, row++, 1, 1, 3);
    form->setRowStretch(row, 1);

    auto *close = new QPushButton(translated(QT_TRANSLATE_NOOP("CAddTime", "Close")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(close);
    auto *top = new QHBoxLayout;
    top->addWidget(m_tree, 1);
    top->addLayout(form);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_accept, &QPushButton::clicked, this, &CAddTime::accept);
    connect(close, &QPushButton::clicked, this, &CAddTime::reject);
    // activated fires only on user choices, so the setCurrentIndex calls in showState do not loop
    // back here.
    connect(m_command, &QComboBox::activated, this, [this](int code) {
        m_logic.setCommand(code);
        showState();
    });
    // Only one part of the clock changes; the other part is taken from the logic.
    connect(m_hour, &QComboBox::activated, this, [this](int h) { m_logic.setClock(h, m_logic.minute()); });
    connect(m_minute, &QComboBox::activated, this, [this](int m) { m_logic.setClock(m_logic.hour(), m) ; });
    // textEdited ignores setText, so showState's updates are not written back.
    connect(m_seconds, &QLineEdit::textEdited, this, [this](const QString &t) { m_logic.setSecondsText(t); });
    // This handler enables or disables the seconds field itself; showState does the same when it
    // sets the box under a signal blocker.
    connect(m_sequenceOff, &QCheckBox::toggled, this, [this](bool on) {
        m_logic.setSequenceOff(on);
        m_seconds->setEnabled(!on);
    });
    connect(m_valueButton, &QPushButton::clicked, this, &CAddTime::pickValue);
    // The node is rebuilt from the item's data with no children; it is ignored while only the
    // placeholder is shown.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item || !m_treeBuilt)
            return;
        m_logic.selectNode({item->text(0), item->data(0, kNodeGateway).toInt(), item->data(0, kNodeTarget).toInt(), {}});
        showState();
    });

    // A sequence hides the clock and weekdays; the timing table hides the seconds widgets.
    for (QWidget *w : m_logic.isSequence() ? m_clockWidgets + m_weekWidgets : m_secondsWidgets)
        w->hide();
    // The weekdays are also hidden for table forms other than Project.
    if (!m_logic.showsWeekdays())
        for (QWidget *w : m_weekWidgets)
            w->hide();
    showState();
    // The deferral lets the dialog show the placeholder before the tree is built.
    QTimer::singleShot(kTreeDelayMs, this, &CAddTime::buildTree);
}

void CAddTime::buildTree()
{
    // A second call, such as the timer firing after a direct call, leaves the tree as it is.
    if (m_treeBuilt)
        return;
    m_treeBuilt = true;
    m_tree->clear();
    QTreeWidgetItem *root = makeItems(m_logic.buildTree());
    m_tree->addTopLevelItem(root);
    root->setExpanded(true);
    // The edited entry is loaded only once the tree exists, as loadEdited requires.
    m_logic.loadEdited();
    showState();
}

void CAddTime::showState()
{
    m_gateway->setCurrentIndex(m_logic.gateway());
    m_target->setCurrentIndex(m_logic.target());
    m_command->setCurrentIndex(m_logic.command());
    m_hour->setCurrentIndex(m_logic.hour());
    m_minute->setCurrentIndex(m_logic.minute());
    // The text is set only when it differs, so the cursor in a field the user is typing in is not
    // moved.
    if (m_seconds->text() != m_logic.secondsText())
        m_seconds->setText(m_logic.secondsText());
    {
        // Without the blocker, setChecked would re-enter the toggled handler and write the value
        // back to the logic.
        const QSignalBlocker block(m_sequenceOff);
        m_sequenceOff->setChecked(m_logic.sequenceOff());
    }
    m_seconds->setEnabled(!m_logic.sequenceOff());
    for (int d = 0; d < AddTime::kWeekdays; ++d) {
        const QSignalBlocker block(m_week[size_t(d)]);
        m_week[size_t(d)]->setChecked(m_logic.weekday(d));
    }
    // The value button and text appear only for commands that carry a value.
    m_valueButton->setVisible(m_logic.hasValue());
    m_valueText->setVisible(m_logic.hasValue());
    m_valueButton->setText(m_logic.valueButtonText());
    m_valueText->setText(m_logic.valueText());
}

void CAddTime::pickValue()
{
    // Only the Tc, RGBW and fade-time commands open a picker; any other command just redraws.
    const int command = m_logic.command();
    const QString caption = translated(QT_TRANSLATE_NOOP("CAddTime", "Timing value"));
    if (command == TimingCodes::kDt8Tc) {
        const AddTime::TcStart start = m_logic.tcStart();
        // The Tc window reads the target's limits from the section named by its caption.
        if (const std::optional<TcPick> pick = CDT8Tc::pick(m_context, start.section, start.mirek, start.level, this))
            m_logic.takeTc(pick->mirek, pick->level);
    } else if (command == TimingCodes::kDt8Rgbw) {
        const auto &v = m_logic.valueBytes();
        // The RGBW picker starts from the stored bytes (levels 0..3, control 4) only when an
        // edited entry already has a value text; otherwise it starts from default levels and
        // control 0.
        const bool edit = m_logic.mode() == AddTime::Mode::Edit && !m_logic.valueText().isEmpty();
        const RgbwLevels levels = edit ? RgbwLevels{v[0], v[1], v[2], v[3]} : RgbwLevels{};
        if (const std::optional<RgbwPick> pick = CColorPickerDlg::pick(m_context, caption, levels, edit ? v[4] : 0, this))
            m_logic.takeRgbw(pick->levels[0], pick->levels[1], pick->levels[2], pick->levels[3], pick->control);
    } else if (command == TimingCodes::kFadeTime) {
        CommandVariable record;
        record.value = uint8_t(m_logic.fadeTimeStart());
        // The dialog's caption is the gateway text followed by the target text.
        SettingComVariable dialog(m_context, TimingCodes::gatewayText(m_logic.gateway()) + TimingCodes::targetText(m_logic.target()), record, ComVariable::kFadeTimeKind, this);
        if (dialog.exec() == QDialog::Accepted)
            m_logic.takeFadeTime(dialog.record().value);
    }
    // The dialog redraws after every pick, including one the user cancelled.
    showState();
}

void CAddTime::accept()
{
    // On failure the logic has already told the user why, and the dialog stays open.
    const std::optional<TimingEntry> entry = m_logic.accept();
    if (!entry)
        return;
    emit entryAccepted(*entry);
    // In Add mode the dialog stays open for the next entry.
    if (m_logic.mode() != AddTime::Mode::Add)
        QDialog::accept();
}

}  // namespace lumaro
