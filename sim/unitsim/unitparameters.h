#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

namespace lumaro::unitsim {

// An IPv4 address with its first octet in the top byte: a.b.c.d is (a << 24) | ... | d.
using Address = quint32;
using Mac = std::array<quint8, 6>;

QString dottedText(Address address);
bool parseAddress(const QString &text, Address *out);
bool isLoopback(Address address);
QString macString(const Mac &mac);
// A unit's name bytes (GBK) as text.
QString nameText(const QByteArray &name);

// What an Ethernet interface unit keeps and tells the network about itself.
struct UnitParameters {
    static constexpr int kNameBytes = 16;

    QString label;          // the section of the units file, for what unit-sim prints
    Mac mac{};
    quint8 version = 1;
    Address softwareIp = 0;
    quint16 modbusId = 1;
    Address ip = 0;
    quint16 port = 502;
    Address gateway = 0;
    quint8 type = 0x80;
    QByteArray name;        // the name's bytes as the unit holds them (GBK), at most kNameBytes
    Address mask = 0;
    bool silent = false;    // off line: neither carries out requests nor answers
};

}  // namespace lumaro::unitsim
