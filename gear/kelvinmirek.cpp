/*
 * Converts a mirek value to kelvin text, and converts back on every edit of the kelvin field. The
 * mirek is kept as a double until accept() checks its range and mirek() truncates it.
 */
#include "kelvinmirek.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
QString kelvinOf(double mirek)
{
    // A mirek of 0 has no temperature; the field shows the top of the range instead.
    return QString::asprintf("%.5f", mirek == 0 ? KelvinMirek::kMirekPerKelvin : KelvinMirek::kMirekPerKelvin / mirek);
}
}  // namespace

KelvinMirek::KelvinMirek(uint16_t mirek) : m_mirek(mirek), m_kelvinText(kelvinOf(mirek)) {}

QString KelvinMirek::mirekText() const
{
    return QString::asprintf("%.5f", m_mirek);
}

void KelvinMirek::setKelvinText(const QString &text)
{
    m_kelvinText = text;
    const double kelvin = text.toDouble();
    if (kelvin != 0)
        m_mirek = kMirekPerKelvin / kelvin;
}

bool KelvinMirek::accept(QString *error) const
{
    if (m_mirek >= kLowestMirek && m_mirek <= kHighestMirek)
        return true;
    if (error)
        *error = QCoreApplication::translate("TcKelvinToMirek", "Value out of range,range is 15.26 - 1000000");
    return false;
}

uint16_t KelvinMirek::mirek() const
{
    return accept(nullptr) ? uint16_t(m_mirek) : 0;
}

}  // namespace lumaro
