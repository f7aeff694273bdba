/*
 * Runs the simulated units on loopback UDP sockets, one shared scan socket plus one per unit, all
 * read from the event loop. Each datagram goes from readFrom to handle. handle picks the targets
 * (every unit for the scan socket, the owner for a unit socket), skips off-line units and lets
 * SimUnit decide discovery, set and upgrade answers. Answers pass through answer, where the seeded
 * generator may lose, damage or delay them before they leave from the unit's own socket. A set
 * that moves a unit's IP rebinds its socket during handling. An upgrade's restart takes the unit
 * off line for restartMs.
 */
#include "unitserver.h"

#include <QNetworkDatagram>
#include <QTimer>

namespace lumaro::unitsim {

UnitServer::UnitServer(const QList<UnitParameters> &units, const UnitSimOptions &options, Printer print,
                       QObject *parent)
    : QObject(parent), m_options(options), m_print(std::move(print)), m_random(options.faults.seed)
{
    for (const UnitParameters &p : units) {
        UnitParameters unit = p;
        // silentMacs holds macString text, so the unit's MAC is compared in the same form.
        if (m_options.faults.silentMacs.contains(macString(unit.mac)))
            unit.silent = true;
        m_units.push_back(std::make_unique<Served>(unit));
    }
    // No owner: a datagram at the scan address is meant for every unit.
    connect(&m_scanSocket, &QUdpSocket::readyRead, this, [this] { readFrom(&m_scanSocket, nullptr); });
}

UnitServer::~UnitServer() = default;

QString UnitServer::start()
{
    const QHostAddress scan(m_options.scanAddress);
    // The scan socket is bound first. On any later failure the sockets already bound stay open and
    // only the message is returned.
    if (!m_scanSocket.bind(scan, kUnitPort))
        return QStringLiteral("cannot listen on %1:%2: %3").arg(scan.toString()).arg(kUnitPort).arg(m_scanSocket.errorString());
    for (auto &served : m_units) {
        // A unit on the scan address would need the same address and port as the scan socket, so
        // it is refused before binding.
        if (served->unit.parameters().ip == m_options.scanAddress)
            return QStringLiteral("unit %1 has the scan address %2 as its IP; give it another")
                .arg(macString(served->unit.parameters().mac), scan.toString());
        if (const QString error = bindUnit(*served); !error.isEmpty())
            return error;
    }
    return QString();
}

QString UnitServer::bindUnit(Served &served)
{
    auto socket = std::make_unique<QUdpSocket>();
    const QHostAddress address(served.unit.parameters().ip);
    if (!socket->bind(address, kUnitPort))
        return QStringLiteral("cannot listen on %1:%2 for unit %3: %4")
            .arg(address.toString()).arg(kUnitPort).arg(macString(served.unit.parameters().mac), socket->errorString());
    // The lambda keeps raw pointers. Each Served lives in its own heap block, so its address holds
    // when m_units grows, and served owns the socket from here on.
    QUdpSocket *raw = socket.get();
    Served *owner = &served;
    connect(raw, &QUdpSocket::readyRead, this, [this, raw, owner] { readFrom(raw, owner); });
    // Set only after a successful bind; on failure served.socket is left as it was.
    served.socket = std::move(socket);
    return QString();
}

QString UnitServer::describe(int i) const
{
    const UnitParameters &p = m_units[size_t(i)]->unit.parameters();
    // type is shown as two hexadecimal digits, so 0x80 prints as "80", and %10 adds " (silent)"
    // for a silent unit.
    return QStringLiteral("[%1] %2 \"%3\" %4:%5 type %6 version %7 port %8 Modbus ID %9%10")
        .arg(p.label, macString(p.mac), nameText(p.name), dottedText(p.ip))
        .arg(kUnitPort)
        .arg(p.type, 2, 16, QLatin1Char('0'))
        .arg(p.version)
        .arg(p.port)
        .arg(p.modbusId)
        .arg(p.silent ? QStringLiteral(" (silent)") : QString());
}

void UnitServer::readFrom(QUdpSocket *socket, Served *own)
{
    // hasPendingDatagrams is asked again after each handle. handle may have closed this very
    // socket after a set moved the unit, and that ends the loop.
    while (socket->hasPendingDatagrams()) {
        // At most kMaxDatagram bytes of each datagram are read.
        const QNetworkDatagram datagram = socket->receiveDatagram(kMaxDatagram);
        if (!datagram.isValid())
            break;
        if (m_options.verbose)
            m_print(QStringLiteral("%1:%2 -> %3: %4")
                        .arg(datagram.senderAddress().toString()).arg(datagram.senderPort())
                        .arg(socket->localAddress().toString(), QString::fromLatin1(datagram.data().toHex(' '))));
        handle(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()), own);
    }
}

bool UnitServer::isOnLine(const Served &served) const
{
    // A unit that is silent by its parameters, or restarting after an upgrade, neither answers nor
    // acts.
    return !served.unit.isSilent() && !served.restarting;
}

void UnitServer::handle(const QByteArray &bytes, const QHostAddress &from, quint16 fromPort, Served *own)
{
    // What arrives at the scan address reaches every unit; at a unit's address, that unit.
    std::vector<Served *> targets;
    if (own)
        targets.push_back(own);
    else
        for (auto &served : m_units)
            targets.push_back(served.get());

    const QString sender = QStringLiteral("%1:%2").arg(from.toString()).arg(fromPort);
    if (SimUnit::isDiscovery(bytes)) {
        int answering = 0;
        for (Served *served : targets) {
            if (!isOnLine(*served))
                continue;
            ++answering;
            // The false flag marks a discovery answer, which damage cuts short instead of changing
            // a byte.
            answer(*served, served->unit.discoveryAnswer(), false, from, fromPort);
        }
        m_print(QStringLiteral("discovery from %1: %2 unit(s) answer").arg(sender).arg(answering));
        return;
    }
    if (SimUnit::isSetRequest(bytes)) {
        for (Served *served : targets) {
            if (!isOnLine(*served))
                continue;
            const Address before = served->unit.parameters().ip;
            // An IP counts as taken if it is the scan address or any other unit's IP, so a set
            // cannot put two sockets on one address.
            auto taken = [&](Address ip) {
                if (ip == m_options.scanAddress)
                    return true;
                for (const auto &other : m_units)
                    if (other.get() != served && other->unit.parameters().ip == ip)
                        return true;
                return false;
            };
            // own == served tells applySet whether the request arrived at this unit's own address
            // rather than at the scan address.
            const SimUnit::SetOutcome outcome = served->unit.applySet(bytes, own == served, taken);
            if (outcome.result == SimUnit::SetResult::NotForUnit)
                continue;
            m_print(outcome.event);
            if (outcome.result == SimUnit::SetResult::Applied && served->unit.parameters().ip != before) {
                // The old socket may be the one whose datagram is being handled: closed now, so
                // that its reading loop ends, and deleted once back in the event loop.
                QUdpSocket *old = served->socket.release();
                old->close();
                old->deleteLater();
                if (const QString error = bindUnit(*served); !error.isEmpty())
                    m_print(error + QStringLiteral("; the unit is reached only through the scan address"));
            }
        }
        return;
    }
    if (SimUnit::isUpgrade(bytes)) {
        // An upgrade needs a single target, so only a unit's own socket takes one.
        if (!own) {
            m_print(QStringLiteral("upgrade datagram from %1 to the scan address ignored: it goes to one unit's IP").arg(sender));
            return;
        }
        if (!isOnLine(*own))
            return;
        const SimUnit::UpgradeOutcome outcome = own->unit.upgrade(bytes);
        // Quiet events are printed only in verbose mode.
        if (!outcome.event.isEmpty() && (!outcome.quiet || m_options.verbose))
            m_print(outcome.event);
        if (!outcome.answer.isEmpty())
            answer(*own, outcome.answer, true, from, fromPort);
        if (outcome.restart) {
            // The unit is off line until the timer fires. The timer has this as its context, so it
            // does not fire after the server is gone, and own stays valid while the server lives.
            own->restarting = true;
            QTimer::singleShot(m_options.restartMs, this, [this, own] {
                own->restarting = false;
                m_print(own->unit.restart());
            });
        }
        return;
    }
    m_print(QStringLiteral("%1 bytes from %2 ignored: not a request of the units").arg(bytes.size()).arg(sender));
}

bool UnitServer::draw(double fraction)
{
    // A zero fraction draws no number, so a fault that is off uses up none of the generator's
    // sequence. Otherwise the draw lies in [0, 1), so a fraction of 1 always hits.
    if (fraction <= 0.0)
        return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < fraction;
}

void UnitServer::answer(Served &served, QByteArray bytes, bool upgradeAnswer, const QHostAddress &to, quint16 toPort)
{
    const QString who = macString(served.unit.parameters().mac);
    // Loss is drawn first, and a lost answer draws nothing for damage.
    if (draw(m_options.faults.loseFraction)) {
        m_print(QStringLiteral("%1: answer lost").arg(who));
        return;
    }
    if (draw(m_options.faults.damageFraction)) {
        if (upgradeAnswer) {
            // One byte is XORed with a value from 1 to 255, never 0, so it always changes; for
            // example, 0x41 ^ 0x01 = 0x40.
            const int at = std::uniform_int_distribution<int>(0, int(bytes.size()) - 1)(m_random);
            bytes[at] = char(quint8(bytes[at]) ^ quint8(std::uniform_int_distribution<int>(1, 255)(m_random)));
        } else {
            // Cut to 0..kAnswerSize-1 bytes, always short of a full discovery answer.
            bytes.truncate(std::uniform_int_distribution<int>(0, SimUnit::kAnswerSize - 1)(m_random));
        }
        m_print(QStringLiteral("%1: answer damaged").arg(who));
    }
    const Address ip = served.unit.parameters().ip;
    // The socket is looked up by IP when the answer is sent, not when it is made. A delayed answer
    // therefore leaves from whatever socket serves that IP at that moment. If the unit has moved
    // meanwhile, no socket has the old IP and the scan socket sends it.
    auto send = [this, ip, bytes, to, toPort] {
        // The unit answers from its own address; a unit whose socket is gone (its new address
        // could not be bound) answers from the scan address.
        for (const auto &s : m_units)
            if (s->unit.parameters().ip == ip && s->socket) {
                s->socket->writeDatagram(bytes, to, toPort);
                return;
            }
        m_scanSocket.writeDatagram(bytes, to, toPort);
    };
    if (m_options.faults.delayMs > 0)
        QTimer::singleShot(m_options.faults.delayMs, this, send);
    else
        send();
}

}  // namespace lumaro::unitsim
