/*
 * Turns SIGINT and SIGTERM into a byte in a non-blocking, close-on-exec pipe and reads that pipe
 * on the event loop to emit terminationRequested with the signal number. The pipe is process-wide
 * state shared by the static catchSignals() and every instance: install() needs it before
 * attaching the notifier, and the destructor restores the default handlers and closes it.
 */
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumaro {

namespace {
int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // Only async-signal-safe calls here.
    const int saved = errno;
    const auto byte = char(signalNumber);
    // The non-blocking pipe drops the byte when full instead of blocking inside the handler;
    // nothing can be reported from here.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals()
{
    // Without a pipe no handler was installed, so there is nothing to restore.
    if (g_pipe[0] < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TerminationSignals::catchSignals(QString *error)
{
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = QCoreApplication::translate("TerminationSignals", "pipe failed: %1").arg(systemError());
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, nullptr) != 0 || ::sigaction(SIGTERM, &action, nullptr) != 0) {
        if (error)
            *error = QCoreApplication::translate("TerminationSignals", "sigaction failed: %1").arg(systemError());
        return false;
    }
    return true;
}

bool TerminationSignals::install()
{
    if (!catchSignals(&m_error))
        return false;
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    }
    return true;
}

void TerminationSignals::readPipe()
{
    char byte = 0;
    // Reads until the empty pipe refuses, so two signals arriving between notifications give two
    // emissions.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}

}  // namespace lumaro
