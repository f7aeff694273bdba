#include "logbook.h"

#include "clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumaro {

namespace {
const QLatin1String kLineEnd("\r\n");
}

LogBook::LogBook(QString workingFolder, const Clock &clock, QObject *parent)
    : QObject(parent), m_folder(std::move(workingFolder)), m_clock(clock)
{
}

void LogBook::setKeepDays(int days)
{
    m_keepDays = days > 0 ? days : kDefaultKeepDays;
}

QString LogBook::linePrefix(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss  >"));
}

QString LogBook::dailyFilePath() const
{
    return QDir(m_folder).filePath(m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral("-log.txt"));
}

void LogBook::appendPending(const QString &text)
{
    m_pending += text;
}

void LogBook::writePending()
{
    // A fragment of one or two characters waits for the text that completes it.
    if (m_pending.size() < 3)
        return;
    const QString text = std::exchange(m_pending, QString());
    addText(text);
    m_newLine = text.endsWith(kLineEnd);
}

void LogBook::addText(const QString &text)
{
    const QDateTime now = m_clock.now();
    if (m_newLine)
        m_entries.append(linePrefix(now) + text);
    else if (!m_entries.isEmpty())
        m_entries.last() += text;

    const bool dayChanged = now.date().day() != m_logDay;
    if ((m_entries.size() > kMaxEntries || dayChanged) && text.endsWith(kLineEnd) && writeLogFile(true))
        dropAllButLast();
    emit changed();
}

void LogBook::dropAllButLast()
{
    if (m_entries.size() > 1) {
        m_entries.remove(0, m_entries.size() - 1);
        ++m_dropCount;
    }
}

void LogBook::endOpenLine()
{
    if (!m_newLine) {
        addText(std::exchange(m_pending, QString()) + kLineEnd);
        m_newLine = true;
    }
}

bool LogBook::writeLogFile(bool allButLast)
{
    const qsizetype n = allButLast ? qMax<qsizetype>(0, m_entries.size() - 1) : m_entries.size();
    QByteArray out;
    // Where each entry ends in `out`: a short write keeps the entries that got out whole.
    QList<qsizetype> ends;
    ends.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        out += m_entries[i].toUtf8();
        // Each entry is one line of the file, also the unfinished last one.
        if (!m_entries[i].endsWith(kLineEnd))
            out += "\r\n";
        ends.append(out.size());
    }

    // Unbuffered, so that a full disk shows in the count that write() returns; the file never
    // keeps the part of a line that did not fit.
    QFile file(dailyFilePath());
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    if (ok) {
        const qint64 before = file.size();
        // Written until done or refused: after a short write the next call fails with the
        // system's reason, which the short count alone does not give.
        qint64 written = 0;
        while (written < out.size()) {
            const qint64 step = file.write(out.constData() + written, out.size() - written);
            if (step <= 0)
                break;
            written += step;
        }
        ok = written == out.size();
        if (!ok) {
            m_fileError = file.errorString();
            qsizetype whole = 0;
            while (whole < n && ends[whole] <= written)
                ++whole;
            file.resize(before + (whole > 0 ? ends[whole - 1] : 0));
            // What reached the file leaves the book, so that the next write does not repeat it.
            if (whole > 0) {
                m_entries.remove(0, whole);
                ++m_dropCount;
                emit changed();
            }
        }
        file.close();
    } else {
        m_fileError = file.errorString();
    }

    const int today = m_clock.now().date().day();
    if (today != m_logDay) {
        m_logDay = today;
        deleteOldLogFiles();
    }
    return ok;
}

bool LogBook::clear()
{
    if (!writeLogFile(false))
        return false;
    m_entries.clear();
    ++m_dropCount;
    emit changed();
    return true;
}

void LogBook::deleteOldLogFiles()
{
    const QDateTime limit = m_clock.now().addSecs(-qint64(m_keepDays) * 86400);
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*-log.txt")}, QDir::Files);
    for (const QFileInfo &f : files) {
        const QDateTime born = f.birthTime();
        if ((born.isValid() && born < limit) || f.lastModified() < limit)
            QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace lumaro
