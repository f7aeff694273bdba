#include "udpdatagramport.h"

#include "unitprotocol.h"

#include <QNetworkDatagram>

namespace tessaro {

UdpDatagramPort::UdpDatagramPort(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpDatagramPort::readPending);
}

bool UdpDatagramPort::open()
{
    // Qt allows broadcasts on every UDP socket it creates.
    return m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
}

void UdpDatagramPort::close()
{
    m_socket.close();
}

bool UdpDatagramPort::isOpen() const
{
    return m_socket.state() == QAbstractSocket::BoundState;
}

quint16 UdpDatagramPort::localPort() const
{
    return isOpen() ? m_socket.localPort() : 0;
}

bool UdpDatagramPort::send(const QByteArray &bytes, Ipv4 address, quint16 port)
{
    if (!isOpen())
        return false;
    const Ipv4 to = address == kLimitedBroadcast ? m_broadcast : address;
    return m_socket.writeDatagram(bytes, QHostAddress(to), port) == bytes.size();
}

void UdpDatagramPort::readPending()
{
    // A handler that waits in an event loop of its own (a message box) must not see the next
    // datagram before it is done with this one: the outer loop takes it afterwards.
    if (m_reading)
        return;
    m_reading = true;
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(kMaxDatagramSize);
        if (!datagram.isValid())
            break;
        bool isIpv4 = false;
        const Ipv4 source = datagram.senderAddress().toIPv4Address(&isIpv4);
        const int sourcePort = datagram.senderPort();
        if (!isIpv4 || sourcePort < 0)
            continue;
        if (received)
            received({datagram.data(), source, quint16(sourcePort)});
    }
    m_reading = false;
}

}  // namespace tessaro
