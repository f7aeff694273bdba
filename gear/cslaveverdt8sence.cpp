/*
 * Shows a DT8 gear's level and fade variables, with the colour stored for each level, in a table
 * driven by Dt8General. The Number and Access columns are hidden, and showState refreshes the
 * Value and Colour cells whenever the logic emits changed. A double click or the context menu's
 * Read calls the logic's read. Setting goes through m_opener, which by default runs
 * SettingComVariable modally, and passes an accepted record to applySetting. RemoveColourScene
 * calls removeScene. A TickDriver runs the logic's ticks from construction until the destructor
 * stops it.
 */
#include "cslaveverdt8sence.h"

#include "dt8general.h"
#include "settingcomvariable.h"
#include "tickdriver.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CSlaveVerDT8Sence", text);
}

// Read-write values are drawn on their own background.
const QColor kReadWriteBackground(255, 255, 225);
constexpr int kNameWidth = 150;
constexpr int kValueWidth = 70;
constexpr int kColourWidth = 300;

// Weights red, green and blue by 299, 587 and 114 per thousand, giving 0 to 255. White gives 255
// and pure blue gives 29.
int lumaOf(const QColor &c)
{
    return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
}

// The text of a colour cell is drawn in the inverted colour of the cell. Mid-tone cells invert
// to about their own brightness (the blue of 6500 K to a brown) and the text would vanish, so
// there it is black or white instead.
QColor textColourOn(const QColor &background)
{
    // Pure blue has luma 29 and its inverse, yellow, has 225, a difference of 196, so the text is
    // yellow. Mid grey (128,128,128) has luma 128 and its inverse 127; a difference of 1 falls
    // back to black, because 128 is at least kMidLuma.
    constexpr int kMinLumaDifference = 100;
    constexpr int kMidLuma = 128;
    const QColor inverted(255 - background.red(), 255 - background.green(), 255 - background.blue());
    if (std::abs(lumaOf(inverted) - lumaOf(background)) >= kMinLumaDifference)
        return inverted;
    return lumaOf(background) >= kMidLuma ? QColor(Qt::black) : QColor(Qt::white);
}
}  // namespace

CSlaveVerDT8Sence::CSlaveVerDT8Sence(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_logic(new Dt8General(context, target, this)),
      m_driver(new TickDriver(Dt8General::kTickMs,
                              {[this] { m_logic->tick(); }, [this] { return m_logic->quietTicks(); },
                               [this](int n) { m_logic->skipTicks(n); }},
                              this)),
      m_list(new QTableWidget(Dt8General::kRows, ColumnCount, this)),
      m_hint(new QLabel(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Right menu operation,or double click to read")), this))
{
    setObjectName(QStringLiteral("generalPage"));
    m_list->setObjectName(QStringLiteral("generalList"));
    m_list->setHorizontalHeaderLabels({translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Number")),
                                       translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Variable")),
                                       translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Value")),
                                       translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Access")),
                                       translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Colour"))});
    m_list->verticalHeader()->hide();
    m_list->setColumnHidden(NumberColumn, true);
    m_list->setColumnHidden(AccessColumn, true);
    m_list->setColumnWidth(NameColumn, kNameWidth);
    m_list->setColumnWidth(ValueColumn, kValueWidth);
    m_list->setColumnWidth(ColourColumn, kColourWidth);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Each row is the font height plus 6 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int row = 0; row < Dt8General::kRows; ++row) {
        // fixed[c] is indexed by column, so this list must follow the order of the Column enum.
        const QStringList fixed{QString::number(row), Dt8General::name(row), QString(), QStringLiteral("RW"), QString()};
        for (int c = 0; c < ColumnCount; ++c)
            m_list->setItem(row, c, new QTableWidgetItem(fixed[c]));
        // Every row is marked RW, so every Value cell gets the read-write background.
        m_list->item(row, ValueColumn)->setBackground(kReadWriteBackground);
    }
    // Only the three visible columns count, plus the frame on both sides.
    const int width = kNameWidth + kValueWidth + kColourWidth + 2 * m_list->frameWidth();
    m_list->setMinimumWidth(width);
    // The table is tall enough to show its header and all kRows rows at once.
    m_list->setMinimumHeight(m_list->horizontalHeader()->sizeHint().height()
                             + Dt8General::kRows * m_list->verticalHeader()->defaultSectionSize() + 2 * m_list->frameWidth());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_hint);

    // The column argument of the signal is dropped, so a double click anywhere on a row reads it.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { m_logic->read(row); });
    connect(m_list, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // rowAt returns -1 below the last row, and no menu opens there.
        const int row = m_list->rowAt(at.y());
        if (row < 0)
            return;
        QMenu *menu = createContextMenu(row, this);
        // popup returns at once, so the menu deletes itself when it closes instead of being freed
        // here.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_logic, &Dt8General::changed, this, &CSlaveVerDT8Sence::showState);
    connect(m_logic, &Dt8General::scheduleChanging, m_driver, &TickDriver::wake);
    // This is the default opener. setSettingOpener can replace it.
    m_opener = [this](const QString &key, const CommandVariable &record, int kind) {
        return openSettingDialog(key, record, kind);
    };
    m_driver->start();
    showState();
}

CSlaveVerDT8Sence::~CSlaveVerDT8Sence()
{
    m_driver->stop();
}

QMenu *CSlaveVerDT8Sence::createContextMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QAction *read = menu->addAction(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Read")));
    QAction *setting = menu->addAction(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "Setting")));
    QAction *remove = menu->addAction(translated(QT_TRANSLATE_NOOP("CSlaveVerDT8Sence", "RemoveColourScene")));
    // Read follows the logic's overall state, while Remove is decided per row.
    read->setEnabled(m_logic->isReadEnabled());
    // Every row of this page can be written.
    setting->setEnabled(true);
    remove->setEnabled(Dt8General::isRemoveEnabled(row));
    connect(read, &QAction::triggered, this, [this, row] { m_logic->read(row); });
    connect(setting, &QAction::triggered, this, [this, row] { this->setting(row); });
    connect(remove, &QAction::triggered, this, [this, row] { m_logic->removeScene(row); });
    return menu;
}

void CSlaveVerDT8Sence::setting(int row)
{
    // setting is public, so rows outside the table are ignored.
    if (row < 0 || row >= Dt8General::kRows)
        return;
    // The dialog's kind is the row: scenes, power-on and system failure offer a colour.
    if (const auto edited = m_opener(m_logic->key(), m_logic->record(row), row))
        m_logic->applySetting(row, *edited);
}

std::optional<CommandVariable> CSlaveVerDT8Sence::openSettingDialog(const QString &key, const CommandVariable &record, int kind)
{
    // exec blocks until the dialog closes. The edited record is taken only after the dialog is
    // accepted.
    SettingComVariable dialog(m_context, key, record, kind, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.record();
}

void CSlaveVerDT8Sence::showState()
{
    for (int row = 0; row < Dt8General::kRows; ++row) {
        m_list->item(row, ValueColumn)->setText(m_logic->valueText(row));
        QTableWidgetItem *colour = m_list->item(row, ColourColumn);
        colour->setText(m_logic->colourText(row));
        // Rows without a stored colour have their background and foreground roles cleared, so a
        // colour from an earlier state does not remain.
        if (const auto c = m_logic->cellColour(row)) {
            const QColor background(c->red, c->green, c->blue);
            colour->setBackground(background);
            colour->setForeground(textColourOn(background));
        } else {
            colour->setData(Qt::BackgroundRole, QVariant());
            colour->setData(Qt::ForegroundRole, QVariant());
        }
    }
}

}  // namespace lumaro
