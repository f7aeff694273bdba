#pragma once

#include "datagramport.h"
#include "ipv4.h"
#include "unitprotocol.h"
#include "unitrecord.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tessaro {

class FinderFiles;
class PrescanRunner;
class FinderPrompter;

// The finder's side of the protocol of the Portavo units, owned by the main window: it scans for units and
// lists them in the order their answers arrive, keeps the marked row, sends the set-parameters
// request, and carries the upgrade datagrams of the upgrade window. Every answer is read as an
// answer to the kind of request sent last, and only answers from the units' port count.
class UnitFinder : public QObject
{
    Q_OBJECT
public:
    enum Column {
        NetName,
        Mac,
        Ip,
        Port,
        SoftwareIp,
        ModbusId,
        NetGateway,
        SubnetMask,
        Type,
        Version,
        Model,
        ColumnCount
    };
    struct ColumnInfo {
        const char *header;   // translated in context "Tessaro"
        int width;            // 0: hidden
    };
    static const ColumnInfo &column(int column);

    // What the user entered in the setting window, as texts; checked by setParameters().
    struct Settings {
        QString name;
        QString ip;
        quint16 port = 0;
        QString gateway;
        QString mask;
        QString softwareIp;
        quint16 modbusId = 0;
        bool changeMac = false;
        QString newMac;       // only with changeMac
    };
    enum class SetOutcome { Sent, Refused, Declined, SendFailed };

    UnitFinder(DatagramPort &port, FinderPrompter &prompter, PrescanRunner &prescan, const FinderFiles &files,
               QObject *parent = nullptr);
    ~UnitFinder() override;

    bool isOpen() const { return m_port.isOpen(); }
    quint16 localPort() const { return m_port.localPort(); }
    RequestKind lastRequest() const { return m_last; }

    // Runs the prescan script, sends the discovery request to `target` (the limited broadcast
    // address reaches every unit) and empties the list.
    void scan(Ipv4 target, bool extended = false);

    int count() const { return int(m_units.size()); }
    const UnitRecord &unit(int row) const { return m_units.at(row); }
    QString text(int row, int column) const;
    QStringList rowTexts(int row) const;

    // The row the user selected last; -1 clears the selection, which leaves the mark as it is.
    void select(int row);
    int markedRow() const { return m_marked; }
    // The marked row, or -1 after telling the user to select one.
    int requireMarkedRow();

    // Sends the new parameters of the unit in `row`, after the checks; tells the user how it went.
    SetOutcome setParameters(int row, const Settings &settings);

    // The upgrade window's datagrams. The sink gets every answer that arrives while the last
    // request was an upgrade datagram; it is set while the upgrade window is open.
    bool sendUpgrade(const QByteArray &datagram, Ipv4 unit);
    void setUpgradeSink(std::function<void(QByteArrayView)> sink) { m_upgradeSink = std::move(sink); }

signals:
    void listCleared();
    void unitAdded(int row);

private:
    bool send(RequestKind kind, const QByteArray &bytes, Ipv4 address);
    void received(const DatagramPort::Datagram &datagram);
    void addUnit(const QByteArray &answer);

    DatagramPort &m_port;
    FinderPrompter &m_prompter;
    PrescanRunner &m_prescan;
    const FinderFiles &m_files;
    RequestKind m_last = RequestKind::None;
    QList<UnitRecord> m_units;
    int m_marked = -1;
    std::function<void(QByteArrayView)> m_upgradeSink;
};

// "Find:%d" and the like: the translated text with its %d replaced by the number.
QString withNumber(const QString &text, qint64 number);

}  // namespace tessaro
