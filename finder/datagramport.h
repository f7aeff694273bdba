#pragma once

#include "ipv4.h"

#include <QByteArray>
#include <functional>

namespace tessaro {

// Where the finder's datagrams go out and come in: UdpDatagramPort in the program, a recording
// fake in tests. Datagrams are handed to `received` one at a time, in arrival order, on the
// thread that owns the port.
class DatagramPort
{
public:
    struct Datagram {
        QByteArray bytes;
        Ipv4 source = 0;
        quint16 sourcePort = 0;
    };

    virtual ~DatagramPort() = default;

    virtual bool isOpen() const = 0;
    // The local port the system chose; 0 while closed.
    virtual quint16 localPort() const = 0;
    // False when the datagram could not be sent (closed, or the system refused it).
    virtual bool send(const QByteArray &bytes, Ipv4 address, quint16 port) = 0;

    std::function<void(const Datagram &)> received;
};

}  // namespace tessaro
