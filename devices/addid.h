#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace lumaro {

struct DeviceContext;
class ScanResults;

// What the manual-ID dialog does, without its widgets: it offers the short addresses that the
// scan did not report and a device type, and appends the chosen gear to the scan results as if
// the gateway had reported it. The scan window then queries and checks the new row.
class AddId final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDeviceTypes = 256;
    static constexpr int kDefaultDeviceType = 6;   // IEC 62386-207: LED modules

    AddId(DeviceContext &context, ScanResults &results, QObject *parent = nullptr);

    // "ID:": the gateway's key and "A%d" for every address 0..63 not in the result table.
    QStringList idTexts() const;
    const QList<int> &freeAddresses() const { return m_free; }
    int idIndex() const { return m_idIndex; }
    void setIdIndex(int index);
    // "Device type:": DT0..DT255.
    static QStringList deviceTypeTexts();
    int deviceType() const { return m_deviceType; }
    void setDeviceType(int type);

    // "OK": appends the row and its result table entry; returns the row, or -1 when there is no
    // free address to add.
    int accept();

private:
    DeviceContext &m_ctx;
    ScanResults &m_results;
    QList<int> m_free;
    int m_idIndex = -1;
    int m_deviceType = kDefaultDeviceType;
};

}  // namespace lumaro
