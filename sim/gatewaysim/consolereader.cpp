#include "consolereader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

namespace lumaro::sim {

namespace {
// A line longer than this is no command; it is dropped rather than kept growing.
constexpr qsizetype kLineLimit = 4096;
}  // namespace

ConsoleReader::ConsoleReader(QObject *parent) : QObject(parent) {}

bool ConsoleReader::start()
{
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleReader::readAvailable);
    return m_notifier->isValid();
}

void ConsoleReader::readAvailable()
{
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        // End of the input (or it failed): nothing more will come.
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty())
            emit lineRead(QString::fromUtf8(std::exchange(m_pending, {})));
        return;
    }
    m_pending.append(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        emit lineRead(QString::fromUtf8(line).trimmed());
    }
    if (m_pending.size() > kLineLimit)
        m_pending.clear();
}

}  // namespace lumaro::sim
