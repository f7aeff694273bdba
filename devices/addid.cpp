/*
 * Collects the short addresses that have neither a result table entry nor a row in the scan
 * results and lets the user pick one and a device type. accept() then adds both an entry and a row
 * to ScanResults, as though the gateway had reported that gear.
 */
#include "addid.h"

#include "devicecontext.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "scanresults.h"

namespace lumaro {

AddId::AddId(DeviceContext &context, ScanResults &results, QObject *parent)
    : QObject(parent), m_ctx(context), m_results(results)
{
    // The free list is taken once, at construction; later changes to the results do not update it.
    for (int a = 0; a < protocol::target::GearCount; ++a)
        if (m_results.entryOfAddress(a) < 0 && m_results.rowOfAddress(a) < 0)
            m_free << a;
    // -1 marks that nothing can be added; accept() then returns -1.
    m_idIndex = m_free.isEmpty() ? -1 : 0;
}

QStringList AddId::idTexts() const
{
    QStringList ids;
    for (int a : m_free)
        ids << ProjectData::gearSection(m_results.gateway(), a);
    return ids;
}

void AddId::setIdIndex(int index)
{
    if (index >= 0 && index < m_free.size())
        m_idIndex = index;
}

QStringList AddId::deviceTypeTexts()
{
    QStringList texts;
    for (int t = 0; t < kDeviceTypes; ++t)
        texts << QStringLiteral("DT%1").arg(t);
    return texts;
}

void AddId::setDeviceType(int type)
{
    if (type >= 0 && type < kDeviceTypes)
        m_deviceType = type;
}

int AddId::accept()
{
    if (m_idIndex < 0)
        return -1;
    const int address = m_free[m_idIndex];
    const int gateway = m_results.gateway();
    ScanResults::Row row;
    row.id = ProjectData::gearSection(gateway, address);
    row.address = address;
    row.reportedType = uint8_t(m_deviceType);
    row.model = m_ctx.store.deviceTypeName(uint8_t(m_deviceType));
    row.exists = m_ctx.data.gear(gateway, address).present;
    // The entry is marked existing only when it was added and the project already has this gear.
    if (const int entry = m_results.addEntry(uint8_t(address), uint8_t(m_deviceType)); entry >= 0 && row.exists)
        m_results.markExists(address);
    return m_results.appendRow(row);
}

}  // namespace lumaro
