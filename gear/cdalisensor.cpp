/*
 * Builds the sensor settings page and mirrors a DaliSensor. Each settings row becomes a combo box
 * or a number field, stored by its enum value in m_lists or m_numbers. Edits go to the logic as
 * the user types or chooses. Each changed signal runs showState, which writes all values back,
 * enables fields by the selected mode's rule, and disables each button while its own action runs.
 * A page-owned TickDriver drives the logic's exchange and is woken on schedule changes; the
 * destructor stops the driver first, then the logic.
 */
#include "cdalisensor.h"

#include "daliexchange.h"
#include "pagelayout.h"
#include "tickdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CDaliSensor", text);
}

using N = DaliSensor::Number;
using L = DaliSensor::List;

// One settings row: label text, whether the field is a list or a number, and the List or Number
// value as an int. That value also picks the field's slot and object name.
struct Row {
    const char *label;
    bool isList;
    int field;
};
// The settings in the device's table order, in two columns.
constexpr Row kLeftRows[] = {
    {QT_TRANSLATE_NOOP("CDaliSensor", "Mode"), true, int(L::Mode)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "LuxMin"), false, int(N::LuxMin)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "LuxMax"), false, int(N::LuxMax)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "Trigger"), false, int(N::Trigger)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "ReportEn"), true, int(L::ReportEn)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "TimingReport"), false, int(N::TimingReport)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "LuxDeviation"), false, int(N::LuxDeviation)},
};
constexpr Row kRightRows[] = {
    {QT_TRANSLATE_NOOP("CDaliSensor", "ControlAddr"), true, int(L::ControlAddr)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "PIRTV"), true, int(L::Pirtv)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "DT1"), false, int(N::Dt1)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "DTV1"), true, int(L::Dtv1)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "DT2"), false, int(N::Dt2)},
    {QT_TRANSLATE_NOOP("CDaliSensor", "DTV2"), true, int(L::Dtv2)},
};
// The two texts for the LuxMin label; showState picks one by the mode rule's luxConstant flag.
const char *const kLuxMin = QT_TRANSLATE_NOOP("CDaliSensor", "LuxMin");
const char *const kLuxConstant = QT_TRANSLATE_NOOP("CDaliSensor", "LuxConstant");

// QLineEdit::setText moves the cursor to the end, so text is written only when it differs. A field
// being typed in whose value is unchanged keeps its cursor.
void setTextKeepingCursor(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}
}  // namespace

// m_logic comes before m_driver in member order, so the logic exists before the driver whose
// lambdas reach its exchange.
CDaliSensor::CDaliSensor(DeviceContext &context, const CurrentTarget &target, QWidget *parent)
    : QWidget(parent),
      m_logic(new DaliSensor(context, target, this)),
      m_driver(new TickDriver(DaliExchange::kTickMs,
                              {[this] { m_logic->exchange().tick(); }, [this] { return m_logic->exchange().quietTicks(); },
                               [this](int n) { m_logic->exchange().skipTicks(n); }},
                              this)),
      m_luxMinLabel(nullptr),
      m_calibration(new QCheckBox(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Illuminance Calibration")), this)),
      m_multiple(new QLineEdit(this)),
      m_luxValue(new QLineEdit(this)),
      m_humanMotion(new QLineEdit(this)),
      m_calibrationRead(new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Read")), this)),
      m_calibrationSave(new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Save")), this)),
      m_measurementRead(new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Read")), this)),
      m_read(new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Read")), this)),
      m_save(new QPushButton(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Save")), this))
{
    setObjectName(QStringLiteral("sensorPage"));
    auto *settings = new QGridLayout;
    // Lays out one column: labels in column, fields in column + 1. Every List and Number must get
    // a field here or in the calibration box, because showState dereferences every slot of m_lists
    // and m_numbers, and m_luxMinLabel too.
    const auto addRows = [&](const auto &rows, int column) {
        int r = 0;
        for (const Row &row : rows) {
            auto *label = new QLabel(translated(row.label), this);
            settings->addWidget(label, r, column);
            QWidget *field = nullptr;
            if (row.isList) {
                auto *combo = new QComboBox(this);
                combo->setObjectName(QStringLiteral("list%1").arg(row.field));
                combo->addItems(DaliSensor::entries(L(row.field)));
                combo->setMaxVisibleItems(20);
                m_lists[size_t(row.field)] = combo;
                // activated fires only on a user choice, so setCurrentIndex in showState never
                // sends a selection back.
                connect(combo, &QComboBox::activated, this, [this, row](int index) { m_logic->select(L(row.field), index); });
                field = combo;
            } else {
                field = numberField(N(row.field));
                if (N(row.field) == N::LuxMin) {
                    m_luxMinLabel = label;
                    label->setObjectName(QStringLiteral("luxMinLabel"));
                }
            }
            // The buddy links label to field; showState uses it to grey each label out with its
            // field.
            label->setBuddy(field);
            settings->addWidget(field, r++, column + 1);
        }
    };
    addRows(kLeftRows, 0);
    addRows(kRightRows, 2);
    settings->setColumnStretch(1, 1);
    settings->setColumnStretch(3, 1);
    settings->setColumnMinimumWidth(2, 0);
    settings->setHorizontalSpacing(12);

    // Calibration: lux = raw x k + b in the device.
    m_calibration->setObjectName(QStringLiteral("calibrationCheck"));
    m_multiple->setObjectName(QStringLiteral("multipleField"));
    // k accepts up to three digits and up to two decimals, for example "12.5" or "999.99". "1234"
    // is refused.
    m_multiple->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), m_multiple));
    m_calibrationRead->setObjectName(QStringLiteral("calibrationReadButton"));
    m_calibrationSave->setObjectName(QStringLiteral("calibrationSaveButton"));
    auto *calibrationBox = new QGroupBox(this);
    auto *calibration = new QGridLayout(calibrationBox);
    calibration->addWidget(m_calibration, 0, 0, 1, 4);
    calibration->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Multiple(k)")), this), 1, 0);
    calibration->addWidget(m_multiple, 1, 1);
    calibration->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliSensor", "Offset(b)")), this), 1, 2);
    calibration->addWidget(numberField(N::Offset), 1, 3);
    calibration->addWidget(m_calibrationRead, 1, 4);
    calibration->addWidget(m_calibrationSave, 1, 5);
    calibration->setColumnStretch(1, 1);
    calibration->setColumnStretch(3, 1);

    m_luxValue->setObjectName(QStringLiteral("luxValueField"));
    m_humanMotion->setObjectName(QStringLiteral("humanMotionField"));
    m_measurementRead->setObjectName(QStringLiteral("measurementReadButton"));
    m_luxValue->setReadOnly(true);
    m_humanMotion->setReadOnly(true);
    auto *measurementBox = new QGroupBox(this);
    auto *measurement = new QGridLayout(measurementBox);
    measurement->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliSensor", "LuxValue")), this), 0, 0);
    measurement->addWidget(m_luxValue, 0, 1);
    measurement->addWidget(new QLabel(translated(QT_TRANSLATE_NOOP("CDaliSensor", "HumanMotion")), this), 0, 2);
    measurement->addWidget(m_humanMotion, 0, 3);
    measurement->addWidget(m_measurementRead, 0, 4);
    measurement->setColumnStretch(1, 1);
    measurement->setColumnStretch(3, 1);

    auto *fields = new QVBoxLayout;
    fields->addLayout(settings);
    fields->addWidget(calibrationBox);
    fields->addWidget(measurementBox);
    m_read->setObjectName(QStringLiteral("readButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    arrangePropertyPage(this, fields, m_read, m_save);

    // Each keystroke goes to the logic through parseMultiple. showState's setText does not emit
    // textEdited, so writing back does not loop.
    connect(m_multiple, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic->setMultiple(DaliSensor::parseMultiple(text));
    });
    connect(m_calibration, &QCheckBox::toggled, m_logic, &DaliSensor::setCalibrationEnabled);
    connect(m_calibrationRead, &QPushButton::clicked, m_logic, &DaliSensor::readCalibration);
    connect(m_calibrationSave, &QPushButton::clicked, m_logic, &DaliSensor::saveCalibration);
    connect(m_measurementRead, &QPushButton::clicked, m_logic, &DaliSensor::readMeasurement);
    connect(m_read, &QPushButton::clicked, m_logic, &DaliSensor::read);
    connect(m_save, &QPushButton::clicked, m_logic, &DaliSensor::save);
    connect(m_logic, &DaliSensor::changed, this, &CDaliSensor::showState);
    connect(&m_logic->exchange(), &DaliExchange::scheduleChanging, m_driver, &TickDriver::wake);
    // Started once the wake connection is in place. showState then fills the page before the logic
    // first emits changed.
    m_driver->start();
    showState();
}

CDaliSensor::~CDaliSensor()
{
    // The driver's callbacks call into the logic's exchange, so the driver is stopped before the
    // logic.
    m_driver->stop();
    m_logic->stop();
}

// Makes the field for Number n, limits input to 0..maximum(n), and stores it in m_numbers at n's
// index.
QLineEdit *CDaliSensor::numberField(DaliSensor::Number n)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("number%1").arg(int(n)));
    edit->setValidator(new QIntValidator(0, DaliSensor::maximum(n), edit));
    m_numbers[size_t(n)] = edit;
    connect(edit, &QLineEdit::textEdited, this, [this, n](const QString &text) {
        // Empty or unparsable text gives no value: "" sends nullopt, "42" sends 42.
        bool ok = false;
        const int v = text.toInt(&ok);
        m_logic->setNumber(n, ok ? std::optional<int>(v) : std::nullopt);
    });
    return edit;
}

void CDaliSensor::showState()
{
    for (size_t i = 0; i < m_numbers.size(); ++i) {
        const auto v = m_logic->number(N(i));
        // A field the user is typing in keeps its text while the logic holds no value for it.
        if (v || !m_numbers[i]->hasFocus())
            setTextKeepingCursor(m_numbers[i], v ? QString::number(*v) : QString());
    }
    // Written with signals live, but only activated is connected, and setCurrentIndex does not
    // emit it.
    for (size_t i = 0; i < m_lists.size(); ++i)
        m_lists[i]->setCurrentIndex(m_logic->selection(L(i)));
    // The multiple follows the number fields' rule: a value is always shown, and no value clears
    // the field only when it lacks focus.
    if (const auto k = m_logic->multiple())
        setTextKeepingCursor(m_multiple, DaliSensor::multipleText(*k));
    else if (!m_multiple->hasFocus())
        m_multiple->clear();
    m_luxValue->setText(m_logic->luxValue());
    m_humanMotion->setText(m_logic->humanMotion());

    // The selected mode decides which fields apply. The rule's flags enable LuxMin, LuxMax,
    // Trigger, PIRTV and the four delay fields, and relabel LuxMin as LuxConstant.
    const DaliSensor::ModeRule rule = DaliSensor::modeRule(m_logic->selection(L::Mode));
    m_luxMinLabel->setText(translated(rule.luxConstant ? kLuxConstant : kLuxMin));
    m_numbers[size_t(N::LuxMin)]->setEnabled(rule.luxMin);
    m_numbers[size_t(N::LuxMax)]->setEnabled(rule.luxMax);
    m_numbers[size_t(N::Trigger)]->setEnabled(rule.trigger);
    m_lists[size_t(L::Pirtv)]->setEnabled(rule.pirtv);
    // The delay pairs share one flag. The label pass below runs after every field has its state,
    // so labels follow it; labels without a buddy, such as the calibration ones, are left alone.
    for (QWidget *w : {static_cast<QWidget *>(m_numbers[size_t(N::Dt1)]), static_cast<QWidget *>(m_lists[size_t(L::Dtv1)]),
                       static_cast<QWidget *>(m_numbers[size_t(N::Dt2)]), static_cast<QWidget *>(m_lists[size_t(L::Dtv2)])})
        w->setEnabled(rule.delays);
    // A field the mode does not use is greyed out with its label.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->buddy())
            label->setEnabled(label->buddy()->isEnabled());

    // A button is disabled only while its own action runs, so other actions can still start.
    // Calibration Read and Save also need calibration to be enabled.
    const DaliSensor::Action running = m_logic->running();
    m_read->setEnabled(running != DaliSensor::Action::Read);
    m_save->setEnabled(running != DaliSensor::Action::Save);
    m_calibration->setChecked(m_logic->isCalibrationEnabled());
    m_calibrationRead->setEnabled(m_logic->isCalibrationEnabled() && running != DaliSensor::Action::CalibrationRead);
    m_calibrationSave->setEnabled(m_logic->isCalibrationEnabled() && running != DaliSensor::Action::CalibrationSave);
    m_measurementRead->setEnabled(running != DaliSensor::Action::MeasurementRead);
}

}  // namespace lumaro
