/*
 * Edits a working copy of one command-variable record and writes it back only on accept. m_work
 * holds the row values as picked and m_masked holds each row's MASK box. m_record stays as it came
 * until accept copies the selection into it, putting the mask in place of every ticked row. The
 * colour type decides how many rows show and which mask value each row is compared with.
 */
#include "comvariable.h"

#include "propertylists.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("SettingComVariable", text);
}

// Kelvin = 1000000 / mirek: 250 mirek is 4000 K.
constexpr uint32_t kMirekToKelvin = 1000000;
// Row 0 is the colour temperature under TC and red under RGBWAF.
enum Row { FirstRow = 0, GreenRow = 1, BlueRow = 2, WhiteRow = 3, ControlRow = 4 };
}  // namespace

// The kind is clamped to 0..21, so any kind outside that range ends up as a level or as the fade
// rate.
ComVariable::ComVariable(const QString &key, const CommandVariable &record, int kind)
    : m_key(key), m_record(record), m_work(record), m_kind(std::clamp(kind, 0, kFadeRateKind))
{
    // A stored value past the end of the list lands on its last entry. A stored fade rate of 0
    // lands on "(None)".
    m_valueIndex = std::clamp(int(record.value), 0, int(valueEntries().size()) - 1);
    // A stored colour type that is neither TC nor RGBWAF is shown as MASK.
    if (!isColourVisible())
        m_colourIndex = MaskType;
    else if (record.colourType == CommandVariable::kColourTemperature)
        m_colourIndex = Tc;
    else if (record.colourType == CommandVariable::kRgbwaf)
        m_colourIndex = Rgbwaf;
    else
        m_colourIndex = MaskType;
    selectColourType(m_colourIndex);
}

QString ComVariable::title() const
{
    return m_key + translated(QT_TRANSLATE_NOOP("SettingComVariable", " setting variables"));
}

QStringList ComVariable::valueEntries() const
{
    if (m_kind == kFadeTimeKind)
        return propertylists::fadeTimes();
    // "(None)" takes index 0, so the fade rate entries start at index 1.
    if (m_kind == kFadeRateKind)
        return QStringList{translated(QT_TRANSLATE_NOOP("SettingComVariable", "(None)"))} + propertylists::fadeRates();
    return propertylists::levels(true);
}

void ComVariable::selectValue(int index)
{
    // A fade rate of 0 does not exist: "(None)" is only there to show a stored 0.
    if (m_kind == kFadeRateKind && index == 0)
        index = 1;
    m_valueIndex = std::clamp(index, 0, int(valueEntries().size()) - 1);
}

QStringList ComVariable::colourTypeEntries()
{
    return {QStringLiteral("TC"), QStringLiteral("RGBWAF"), translated(QT_TRANSLATE_NOOP("SettingComVariable", "MASK"))};
}

void ComVariable::selectColourType(int index)
{
    // Kinds that carry no colour are always forced to MASK.
    m_colourIndex = isColourVisible() ? std::clamp(index, 0, int(MaskType)) : int(MaskType);
    if (m_colourIndex == MaskType) {
        // Choosing MASK overwrites every working value with its mask. Switching back to TC or
        // RGBWAF afterwards shows all rows masked until a pick sets values.
        m_work.colourTemperature = CommandVariable::kTcMask;
        m_work.red = m_work.green = m_work.blue = m_work.white = m_work.control = CommandVariable::kMask;
        m_masked.fill(true);
        return;
    }
    maskRowsFromValues();
}

void ComVariable::maskRowsFromValues()
{
    // A row counts as masked exactly when its value equals its mask. This also covers the rows the
    // current type hides.
    for (int row = 0; row < kRows; ++row)
        m_masked[size_t(row)] = rowValue(row) == rowMask(row);
}

int ComVariable::rowCount() const
{
    switch (m_colourIndex) {
    case Tc: return 1;
    case Rgbwaf: return kRows;
    default: return 0;
    }
}

uint32_t ComVariable::rowValue(int row) const
{
    switch (row) {
    case FirstRow: return m_colourIndex == Tc ? m_work.colourTemperature : m_work.red;
    case GreenRow: return m_work.green;
    case BlueRow: return m_work.blue;
    case WhiteRow: return m_work.white;
    default: return m_work.control;
    }
}

uint32_t ComVariable::rowMask(int row) const
{
    return row == FirstRow && m_colourIndex == Tc ? CommandVariable::kTcMask : CommandVariable::kMask;
}

QString ComVariable::rowLabel(int row) const
{
    if (m_colourIndex == Tc)
        return translated(QT_TRANSLATE_NOOP("SettingComVariable", "TC Value:"));
    switch (row) {
    case FirstRow: return translated(QT_TRANSLATE_NOOP("SettingComVariable", "Red Value:"));
    case GreenRow: return translated(QT_TRANSLATE_NOOP("SettingComVariable", "Green Value:"));
    case BlueRow: return translated(QT_TRANSLATE_NOOP("SettingComVariable", "Blue Value:"));
    case WhiteRow: return translated(QT_TRANSLATE_NOOP("SettingComVariable", "White Value:"));
    default: return translated(QT_TRANSLATE_NOOP("SettingComVariable", "Control type:"));
    }
}

QString ComVariable::rowText(int row) const
{
    // A ticked row shows the mask rather than its working value.
    const uint32_t value = m_masked[size_t(row)] ? rowMask(row) : rowValue(row);
    // 250 shows "250(4000K)". The masked 65535 shows "65535(15K)", because the integer division of
    // 1000000 by 65535 gives 15.
    if (m_colourIndex == Tc && row == FirstRow) {
        // Tc in mirek; 0 would divide by zero and is shown as 1 mirek.
        return QStringLiteral("%1(%2K)").arg(value).arg(kMirekToKelvin / std::max<uint32_t>(value, 1));
    }
    return QString::number(value);
}

void ComVariable::setRowMasked(int row, bool masked)
{
    // Rows the current type does not show are ignored, for example row 1 under TC.
    if (row < 0 || row >= rowCount())
        return;
    // Clearing the box shows the row's value again, which may itself be the mask.
    m_masked[size_t(row)] = masked || rowValue(row) == rowMask(row);
}

void ComVariable::takeTcPick(uint8_t level, uint32_t colourTemperature)
{
    m_valueIndex = std::clamp(int(level), 0, int(valueEntries().size()) - 1);
    m_work.colourTemperature = colourTemperature;
    maskRowsFromValues();
}

void ComVariable::takeColourPick(uint8_t red, uint8_t green, uint8_t blue, uint8_t white, uint8_t control)
{
    m_work.red = red;
    m_work.green = green;
    m_work.blue = blue;
    m_work.white = white;
    m_work.control = control;
    maskRowsFromValues();
}

bool ComVariable::accept(QString *error)
{
    // The record is left untouched and the dialog stays open with the error text.
    if (m_kind == kFadeRateKind && m_valueIndex == 0) {
        if (error)
            *error = translated(QT_TRANSLATE_NOOP("SettingComVariable", "Value range error!"));
        return false;
    }
    static constexpr uint8_t kTypes[] = {CommandVariable::kColourTemperature, CommandVariable::kRgbwaf, CommandVariable::kMask};
    CommandVariable r = m_record;
    r.value = uint8_t(m_valueIndex);
    r.colourType = kTypes[m_colourIndex];
    auto pick = [this](int row, uint8_t value) { return m_masked[size_t(row)] ? CommandVariable::kMask : value; };
    // Row 0's box masks both the colour temperature and red, whichever type is selected.
    r.colourTemperature = m_masked[FirstRow] ? CommandVariable::kTcMask : m_work.colourTemperature;
    r.red = pick(FirstRow, m_work.red);
    r.green = pick(GreenRow, m_work.green);
    r.blue = pick(BlueRow, m_work.blue);
    r.white = pick(WhiteRow, m_work.white);
    r.control = pick(ControlRow, m_work.control);
    // This is the only place where the record is replaced.
    m_record = r;
    return true;
}

}  // namespace lumaro
