#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace lumaro {

// One command-variable record: a level or fade value and an optional colour, as the DT8 General
// page and the timing editor keep them. 255 (65535 for the colour temperature) is the mask.
struct CommandVariable {
    static constexpr uint8_t kMask = 255;
    static constexpr uint32_t kTcMask = 65535;
    static constexpr uint8_t kColourTemperature = 32;
    static constexpr uint8_t kRgbwaf = 128;

    uint8_t value = kMask;
    uint8_t colourType = kMask;
    uint32_t colourTemperature = kTcMask;   // mirek
    uint8_t red = kMask;
    uint8_t green = kMask;
    uint8_t blue = kMask;
    uint8_t white = kMask;
    uint8_t control = kMask;

    friend bool operator==(const CommandVariable &, const CommandVariable &) = default;
};

// What the setting variable dialog does with one record, without its widgets. The opener hands
// in the record and its kind: 0..19 a level, 20 a fade time, 21 a fade rate; kinds above 17
// carry no colour. Rows of the colour part: the colour temperature alone (type "TC"), or red,
// green, blue, white and the control byte (type "RGBWAF"); each has a MASK box.
class ComVariable
{
public:
    enum ColourIndex { Tc = 0, Rgbwaf = 1, MaskType = 2 };
    static constexpr int kRows = 5;
    static constexpr int kFadeTimeKind = 20;
    static constexpr int kFadeRateKind = 21;
    static constexpr int kLastColourKind = 17;

    ComVariable(const QString &key, const CommandVariable &record, int kind);

    QString title() const;
    int kind() const { return m_kind; }

    QStringList valueEntries() const;
    int valueIndex() const { return m_valueIndex; }
    void selectValue(int index);

    bool isColourVisible() const { return m_kind <= kLastColourKind; }
    static QStringList colourTypeEntries();
    int colourIndex() const { return m_colourIndex; }
    void selectColourType(int index);

    // The rows shown for the colour type: none for MASK, one for TC, five for RGBWAF.
    int rowCount() const;
    QString rowLabel(int row) const;
    QString rowText(int row) const;
    bool isRowMasked(int row) const { return m_masked[size_t(row)]; }
    void setRowMasked(int row, bool masked);
    // "Get Colour Value" opens the Tc or the colour window in pick mode, on the values of the rows.
    bool isGetColourEnabled() const { return m_colourIndex != MaskType; }
    const CommandVariable &working() const { return m_work; }
    const QString &key() const { return m_key; }

    // The values a pick mode returned.
    void takeTcPick(uint8_t level, uint32_t colourTemperature);
    void takeColourPick(uint8_t red, uint8_t green, uint8_t blue, uint8_t white, uint8_t control);

    // "OK": false with the text to show when the selection cannot be written (a fade rate of
    // "(None)"); the record is then left as it was.
    bool accept(QString *error);
    const CommandVariable &record() const { return m_record; }

private:
    uint32_t rowValue(int row) const;
    uint32_t rowMask(int row) const;
    void maskRowsFromValues();

    QString m_key;
    CommandVariable m_record;
    CommandVariable m_work;   // the values of the rows, as picked
    int m_kind;
    int m_valueIndex = 0;
    int m_colourIndex = MaskType;
    std::array<bool, kRows> m_masked{};
};

}  // namespace lumaro
