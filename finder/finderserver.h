#pragma once

#include <QLocalServer>
#include <QObject>

namespace tessaro {

// The local socket of a running Tessaro, through which Lumaro's "Scan Setting" brings the window
// forward and Lumaro's end closes it (tessaro::channel). One command per line; anything else is
// ignored, and nothing is answered.
class FinderServer final : public QObject
{
    Q_OBJECT
public:
    explicit FinderServer(QString name, QObject *parent = nullptr);

    // Listens on the name. A name left behind by a Tessaro that ended without closing it is
    // taken over; one that a running Tessaro still answers is not (false then).
    bool listen();
    QString errorString() const { return m_server.errorString(); }

signals:
    void raiseRequested();
    void closeRequested();

private:
    void accept();

    QString m_name;
    QLocalServer m_server;
};

}  // namespace tessaro
