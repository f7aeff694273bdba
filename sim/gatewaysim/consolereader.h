#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace lumaro::sim {

// Reads gateway-sim's standard input line by line in the event loop, without blocking it, and
// hands every complete line on. At the end of the input it stops watching.
class ConsoleReader : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleReader(QObject *parent = nullptr);

    // Starts watching standard input; false when it cannot be watched.
    bool start();

signals:
    void lineRead(const QString &line);

private:
    void readAvailable();

    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
};

}  // namespace lumaro::sim
