#pragma once

#include "datagramport.h"

#include <QObject>
#include <QUdpSocket>

namespace tessaro {

// The finder's one UDP socket: IPv4, bound to any local address on a port the system chooses,
// broadcasts allowed. Datagrams are read in the event loop as they arrive, one at a time.
//
// The broadcast address is a setting of this layer: the program sends to the limited broadcast
// address 255.255.255.255 as the units expect, and a test or a unit-sim run sets a loopback
// address here, so that its "broadcasts" never leave the machine.
class UdpDatagramPort final : public QObject, public DatagramPort
{
    Q_OBJECT
public:
    explicit UdpDatagramPort(QObject *parent = nullptr);

    // Binds the socket; false when it could not be bound (errorString() says why).
    bool open();
    void close();
    QString errorString() const { return m_socket.errorString(); }

    void setBroadcastAddress(Ipv4 address) { m_broadcast = address; }
    Ipv4 broadcastAddress() const { return m_broadcast; }

    bool isOpen() const override;
    quint16 localPort() const override;
    bool send(const QByteArray &bytes, Ipv4 address, quint16 port) override;

private:
    void readPending();

    QUdpSocket m_socket;
    Ipv4 m_broadcast = kLimitedBroadcast;
    bool m_reading = false;
};

}  // namespace tessaro
