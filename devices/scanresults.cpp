/*
 * Holds one gateway's scan results in two views matched by short address: a fixed 64-slot entry
 * table filled by addEntry, and a growing row list. Row changes are announced through signals that
 * carry the row index.
 */
#include "scanresults.h"

namespace lumaro {

ScanResults::ScanResults(int gateway, QObject *parent) : QObject(parent), m_gateway(gateway) {}

void ScanResults::clear()
{
    m_entries.fill(Entry());
    m_entryCount = 0;
    m_rows.clear();
    emit cleared();
}

int ScanResults::addEntry(uint8_t address, uint8_t deviceType)
{
    if (m_entryCount >= kEntries)
        return -1;
    Entry &e = m_entries[size_t(m_entryCount)];
    e.address = address;
    e.deviceType = deviceType;
    e.exists = false;
    return m_entryCount++;
}

int ScanResults::entryOfAddress(int address) const
{
    // Only the counted entries are searched and the first match wins, so a duplicated address
    // finds its earliest entry.
    for (int i = 0; i < m_entryCount; ++i)
        if (m_entries[size_t(i)].address == address)
            return i;
    return -1;
}

int ScanResults::appendRow(const Row &row)
{
    m_rows.append(row);
    const int index = int(m_rows.size()) - 1;
    emit rowAppended(index);
    return index;
}

int ScanResults::rowOfAddress(int address) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].address == address)
            return i;
    return -1;
}

void ScanResults::updateRow(int index, const Row &row)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = row;
    emit rowChanged(index);
}

void ScanResults::markExists(int address)
{
    if (const int e = entryOfAddress(address); e >= 0)
        m_entries[size_t(e)].exists = true;
    if (const int r = rowOfAddress(address); r >= 0) {
        m_rows[r].exists = true;
        emit rowChanged(r);
    }
}

void ScanResults::moveRow(int index, int newAddress)
{
    if (index < 0 || index >= m_rows.size())
        return;
    Row &row = m_rows[index];
    // The entry is looked up by the row's old address, so this lookup must come before the row
    // takes the new address.
    if (const int e = entryOfAddress(row.address); e >= 0)
        m_entries[size_t(e)].address = uint8_t(newAddress);
    row.address = newAddress;
    // For example, gateway 1 and address 7 give "M1A7".
    row.id = QStringLiteral("M%1A%2").arg(m_gateway).arg(newAddress);
    row.idHighlighted = true;
    emit rowChanged(index);
}

}  // namespace lumaro
