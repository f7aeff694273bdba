#pragma once

#include <QObject>

class QSocketNotifier;

namespace lumaro {

// Turns SIGINT and SIGTERM into a Qt signal on the event loop, through a self-pipe: the signal
// handler only writes one byte, a QSocketNotifier reads it. One instance per program.
//
// catchSignals() may run first thing in main(), before the application object exists: a request
// that arrives while the program starts then waits in the pipe until an event loop reads it,
// instead of killing the program half-way through its start.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Creates the pipe and installs the handlers (once); false (with `error`) if either fails.
    static bool catchSignals(QString *error = nullptr);
    // catchSignals(), then reads the pipe on the event loop; false (with errorString()) on failure.
    bool install();
    QString errorString() const { return m_error; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    QString m_error;
};

}  // namespace lumaro
