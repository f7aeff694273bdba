/*
 * Listens on a per-user local socket and takes over a name left behind by an ended process. Each
 * complete line from any client becomes a raise or close signal. Clients are never answered, and
 * each socket deletes itself when it disconnects.
 */
#include "finderserver.h"

#include "finderchannel.h"

#include <QLocalSocket>

namespace tessaro {

namespace {
// A command line is a word; a client that sends more without a line end is not one of ours.
constexpr qint64 kMaxLine = 64;
}  // namespace

FinderServer::FinderServer(QString name, QObject *parent) : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &FinderServer::accept);
}

bool FinderServer::listen()
{
    // UserAccessOption limits connections to the current user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_name))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalSocket probe;
    probe.connectToServer(m_name);
    // A server that accepts the probe within 500 ms is still running, so the name is left to it.
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void FinderServer::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxLine).trimmed();
                if (line == channel::kRaise)
                    emit raiseRequested();
                else if (line == channel::kClose)
                    emit closeRequested();
            }
            // More than kMaxLine bytes without a line end mean the client is not one of ours, so
            // it is dropped.
            if (socket->bytesAvailable() > kMaxLine)
                socket->abort();
        });
    }
}

}  // namespace tessaro
