#pragma once

#include <QString>
#include <cstdint>

namespace lumaro {

// What the " Mirek and Kelvin conversion" dialog (TcKelvinToMirek) does without its widgets: it
// opens on a colour temperature in mirek, shows it in kelvin, and recomputes the mirek from every
// edit of the kelvin field. "OK" takes the mirek truncated to an integer, or refuses a value
// outside 1..65535 (15.26 K .. 1000000 K) with a message, and the dialog stays open.
class KelvinMirek
{
public:
    static constexpr double kMirekPerKelvin = 1000000.0;
    static constexpr double kLowestMirek = 1;
    static constexpr double kHighestMirek = 65535;

    explicit KelvinMirek(uint16_t mirek);

    QString kelvinText() const { return m_kelvinText; }
    QString mirekText() const;
    // The kelvin field as the user left it; a kelvin of 0 (or no number) keeps the mirek.
    void setKelvinText(const QString &text);

    // False with the message when the mirek is out of range.
    bool accept(QString *error) const;
    uint16_t mirek() const;

private:
    double m_mirek;
    QString m_kelvinText;
};

}  // namespace lumaro
