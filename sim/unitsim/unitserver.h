#pragma once

#include "simunit.h"
#include "unitsimoptions.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace lumaro::unitsim {

// Serves simulated units over UDP on loopback, in real time, from the event loop. Port 1500 of
// the scan address stands for the network's broadcast address: discovery and set requests that
// arrive there reach every unit. Each unit also listens on port 1500 of its own (loopback) IP,
// where it takes requests meant for it alone (a scan of its address, an upgrade) and from where
// it sends its answers. Faults are applied to the answers; a restarting unit is off line.
class UnitServer final : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kUnitPort = 1500;
    static constexpr int kMaxDatagram = 2048;

    using Printer = std::function<void(const QString &)>;
    UnitServer(const QList<UnitParameters> &units, const UnitSimOptions &options, Printer print,
               QObject *parent = nullptr);
    ~UnitServer() override;

    // Binds the sockets; the reason when one cannot be bound, empty when all are.
    QString start();

    int unitCount() const { return int(m_units.size()); }
    const SimUnit &unit(int i) const { return m_units[size_t(i)]->unit; }
    // What the server prints about each unit at start.
    QString describe(int i) const;

private:
    struct Served {
        explicit Served(UnitParameters p) : unit(std::move(p)) {}
        SimUnit unit;
        std::unique_ptr<QUdpSocket> socket;
        bool restarting = false;
    };

    QString bindUnit(Served &served);
    void readFrom(QUdpSocket *socket, Served *own);
    void handle(const QByteArray &bytes, const QHostAddress &from, quint16 fromPort, Served *own);
    bool isOnLine(const Served &served) const;
    // Sends an answer of `served` through its faults.
    void answer(Served &served, QByteArray bytes, bool upgradeAnswer, const QHostAddress &to, quint16 toPort);
    bool draw(double fraction);

    UnitSimOptions m_options;
    Printer m_print;
    std::vector<std::unique_ptr<Served>> m_units;
    QUdpSocket m_scanSocket;
    std::mt19937 m_random;
};

}  // namespace lumaro::unitsim
