/*
 * Keeps in-memory copies of db.ctt and DeviceType.ini in m_copies, indexed by copyIndex. It reads
 * and edits softset.ini, and any file without a loaded copy, on disk line by line through
 * ProfileFile. Writes go through write(): a loaded copy is changed with applyWrite, then saveData
 * rewrites the whole file after keepChangedVersion and a one-time backUp; otherwise
 * writeFileDirectly edits the file itself. All state is guarded by the recursive m_mutex, so
 * public methods may call each other while holding it. A Batch raises m_batchDepth so that write
 * throughs only mark copies dirty until endBatch saves them, and releaseProjectFile stops every
 * later disk write of db.ctt.
 */
#include "projectstore.h"

#include "gbktext.h"
#include "logsink.h"
#include "profilefile.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtDebug>

namespace lumaro {

namespace {

// The final empty return is reached only for a value outside the enumerators, since each one has
// its case.
const char *fileName(ProjectFile file)
{
    switch (file) {
    case ProjectFile::Db: return "db.ctt";
    case ProjectFile::DeviceType: return "DeviceType.ini";
    case ProjectFile::SoftSet: return "softset.ini";
    }
    return "";
}

// Db uses slot 0 and every other file slot 1; SoftSet never reaches m_copies because callers
// filter it with isCached first.
constexpr size_t copyIndex(ProjectFile file) { return file == ProjectFile::Db ? 0 : 1; }

// SoftSet alone has no copy, so loadedCopy returns null for it and all its reads and writes go to
// disk.
constexpr bool isCached(ProjectFile file) { return file != ProjectFile::SoftSet; }

// What a caller's buffer of `bufferSize` bytes would hold: bufferSize - 1 bytes and the
// terminator, and never the first byte of a GBK character without its second.
QByteArray cutToBuffer(QByteArray bytes, int bufferSize)
{
    // A bufferSize of 0 or below leaves room for nothing, so the result is empty; 256 keeps at
    // most 255 bytes.
    const qsizetype limit = bufferSize > 0 ? bufferSize - 1 : 0;
    if (bytes.size() <= limit)
        return bytes;
    qsizetype kept = 0;
    while (kept < limit) {
        // Example: limit 4 with one ASCII byte followed by two GBK characters: kept goes 0, 1, 3;
        // the next step would reach 5, so 3 bytes stay and the last byte of room is left empty.
        const qsizetype step = static_cast<unsigned char>(bytes[kept]) >= 0x80 ? 2 : 1;
        if (kept + step > limit)
            break;
        kept += step;
    }
    bytes.truncate(kept);
    return bytes;
}

// Applies one write to a copy; returns whether anything changed.
bool applyWrite(CCfgData &data, const QByteArray &section, const std::optional<QByteArray> &key,
                const std::optional<QByteArray> &value)
{
    // A set counts as a change even when the value was already the same; only the deletes report
    // whether they found anything.
    if (!key)
        return data.deleteSection(section);
    if (!value)
        return data.deleteKey(section, *key);
    data.set(section, *key, *value);
    return true;
}

// Applies one write to the text of a file read directly, line by line.
bool applyWrite(ProfileFile &text, const QByteArray &section, const std::optional<QByteArray> &key,
                const std::optional<QByteArray> &value)
{
    // writeFileDirectly uses the false result of a delete that finds nothing to leave the file
    // untouched.
    if (!key)
        return text.removeSection(section);
    if (!value)
        return text.removeKey(section, *key);
    text.setValue(section, *key, *value);
    return true;
}

// Keeps "absent" apart from an empty string, because an absent key or value means a delete in
// applyWrite.
std::optional<QByteArray> optionalToGbk(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return toGbk(*text);
}

// A file read directly: the platform's profile functions read a last line without a line end
// too, which the copies' reading rules drop. A file that is no project text holds no keys.
CCfgData readDirectly(const QString &path)
{
    // A file that cannot be opened yields empty data, so a read falls back to its default.
    CCfgData data;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return data;
    const QByteArray bytes = file.readAll();
    if (CCfgData::isText(bytes))
        data.loadBytes(bytes + "\r\n");
    return data;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old file
    // in place; `error` must not be null, and every caller passes a local.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    file.cancelWriting();
    return false;
}

// Shared by load() and writeFileDirectly when the bytes fail CCfgData::isText.
QString notProjectText()
{
    return QCoreApplication::translate("ProjectStore", "it is not a text file of a project");
}

}  // namespace

// Touches no file; prepareFiles and load do the first disk work.
ProjectStore::ProjectStore(QString workingFolder, LogSink *log)
    : m_folder(std::move(workingFolder)), m_log(log)
{
}

ProjectStore::~ProjectStore()
{
    // Batch's destructor calls back into this store, so a batch still open here would reach a
    // destroyed object.
    Q_ASSERT_X(m_batchDepth == 0, "ProjectStore", "a Batch outlives its store");
}

QString ProjectStore::currentWorkingFolder()
{
    const QDir current = QDir::current();
    return current.isReadable() ? current.absolutePath() : QStringLiteral(".");
}

QString ProjectStore::filePath(ProjectFile file) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName(file)));
}

QString ProjectStore::expandFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("Expand"));
}

QString ProjectStore::sequenceFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("Sequence"));
}

ProjectStore::StartupCheck ProjectStore::prepareFiles()
{
    const QString db = filePath(ProjectFile::Db);
    // Before load there is no copy, so this goes through writeFileDirectly and creates db.ctt
    // holding only [B0] COM=0. Its result is not checked: a failed create shows up at the probe
    // below as ProjectUnreadable.
    if (!QFileInfo::exists(db))
        writeThrough(ProjectFile::Db, QStringLiteral("B0"), QStringLiteral("COM"), QStringLiteral("0"));
    // db.ctt may already have been created by the step above when this check fails.
    if (!QFileInfo::exists(filePath(ProjectFile::DeviceType)))
        return {StartupResult::MissingDeviceType,
                QCoreApplication::translate("ProjectStore", "Missing files, failure!")};
    // A db.ctt that exists but cannot be read is as lost as a missing one, and so is one that is
    // no project text (saved as UTF-16, or a binary file): loading it as empty would rewrite it
    // empty at exit.
    QFile probe(db);
    if (!probe.open(QIODevice::ReadOnly) || !CCfgData::isText(probe.readAll()))
        return {StartupResult::ProjectUnreadable,
                QCoreApplication::translate("ProjectStore", "Project data loss or damage, open failed!")};
    // The default StartupCheck is Ready with an empty message.
    return {};
}

int ProjectStore::comPortIndex() const
{
    // A missing key gives "0"; text that is not a number also gives 0 from toInt.
    return read(ProjectFile::Db, QStringLiteral("B0"), QStringLiteral("COM"), QStringLiteral("0")).toInt();
}

bool ProjectStore::load(QStringList *failures)
{
    // The lock is held for the whole load, so callers on other threads wait until both copies are
    // in. m_loadRan makes later calls return only the stored result and failures.
    QMutexLocker lock(&m_mutex);
    if (!m_loadRan) {
        m_loadRan = true;
        m_loadResult = true;
        for (ProjectFile file : {ProjectFile::Db, ProjectFile::DeviceType}) {
            Copy &copy = m_copies[copyIndex(file)];
            const QString path = filePath(file);
            QFile in(path);
            if (!in.exists()) {
                // A missing file counts as a loaded, empty copy; its first save writes it whole.
                copy.data.clear();
                copy.loaded = true;
                continue;
            }
            // Taken before reading: a write that slips in between then counts as a change.
            const DiskStamp stamp = DiskStamp::of(path);
            const bool opened = in.open(QIODevice::ReadOnly);
            const QByteArray bytes = opened ? in.readAll() : QByteArray();
            // The copy stays unloaded, so later reads and writes of this file take the disk paths,
            // and writeFileDirectly refuses to rewrite it.
            if (!opened || !CCfgData::isText(bytes)) {
                m_loadResult = false;
                m_failures.append(
                    QCoreApplication::translate("ProjectStore", "Failure,Cannot read %1: %2.\r\n")
                        .arg(QDir::toNativeSeparators(path), opened ? notProjectText() : in.errorString()));
                continue;
            }
            copy.data.loadBytes(bytes);
            copy.stamp = stamp;
            copy.loaded = true;
            // Whatever the copy does not hold (comments, a last line without a line end, a byte
            // order mark, repeated keys) would be gone with the first rewrite.
            QByteArray written;
            copy.data.serialiseInto(written);
            // Serialising the copy and comparing it with the bytes read shows whether a rewrite
            // would lose anything; a mismatch arms one .bak in saveData.
            copy.backupPending = written != bytes;
        }
    }
    // Filled from the stored list on every call, including the calls after the first.
    if (failures)
        *failures = m_failures;
    return m_loadResult;
}

bool ProjectStore::isLoaded(ProjectFile file) const
{
    QMutexLocker lock(&m_mutex);
    // Always false for SoftSet and for a file that load skipped.
    return loadedCopy(file) != nullptr;
}

ProjectStore::Copy *ProjectStore::loadedCopy(ProjectFile file)
{
    if (!isCached(file))
        return nullptr;
    Copy &copy = m_copies[copyIndex(file)];
    return copy.loaded ? &copy : nullptr;
}

const ProjectStore::Copy *ProjectStore::loadedCopy(ProjectFile file) const
{
    // The non-const overload changes nothing, so the cast only shares its code.
    return const_cast<ProjectStore *>(this)->loadedCopy(file);
}

QString ProjectStore::read(ProjectFile file, const QString &section, const QString &key,
                           const QString &defaultValue, int bufferSize) const
{
    // The names are converted outside the lock.
    const QByteArray s = toGbk(section);
    const QByteArray k = toGbk(key);
    QByteArray value;
    bool found = false;
    {
        QMutexLocker lock(&m_mutex);
        // A loaded copy answers from memory; otherwise the file is parsed anew on each call.
        if (const Copy *copy = loadedCopy(file)) {
            if (const QByteArray *v = copy->data.find(s, k)) {
                value = *v;
                found = true;
            }
        } else {
            const CCfgData disk = readDirectly(filePath(file));
            if (const QByteArray *v = disk.find(s, k)) {
                value = *v;
                found = true;
            }
        }
    }
    // The default goes through the same GBK cut as a found value.
    if (!found)
        value = toGbk(defaultValue);
    return fromGbk(cutToBuffer(value, bufferSize));
}

bool ProjectStore::readSection(ProjectFile file, const QString &section) const
{
    const QByteArray s = toGbk(section);
    QMutexLocker lock(&m_mutex);
    // A copy knows sections created empty; on disk, only a section with a key counts.
    if (const Copy *copy = loadedCopy(file))
        return copy->data.sectionExists(s);
    return !readDirectly(filePath(file)).keys(s).isEmpty();
}

bool ProjectStore::writeThrough(ProjectFile file, const QString &section,
                                const std::optional<QString> &key,
                                const std::optional<QString> &value)
{
    return write(file, Target::ThroughToFile, section, key, value);
}

bool ProjectStore::writeToCopy(ProjectFile file, const QString &section,
                               const std::optional<QString> &key,
                               const std::optional<QString> &value)
{
    return write(file, Target::CopyOnly, section, key, value);
}

bool ProjectStore::write(ProjectFile file, Target target, const QString &section,
                         const std::optional<QString> &key, const std::optional<QString> &value)
{
    // Rejected before any lock or file access, with the same false as a failed write; an absent
    // key, which deletes the section, passes.
    if (section.isEmpty() || (key && key->isEmpty()))
        return false;
    const QByteArray s = toGbk(section);
    const std::optional<QByteArray> k = optionalToGbk(key);
    const std::optional<QByteArray> v = optionalToGbk(value);

    QMutexLocker lock(&m_mutex);
    Copy *copy = loadedCopy(file);
    // After releaseProjectFile, db.ctt writes touch only the copy, if there is one, and report
    // success whatever the target.
    if (file == ProjectFile::Db && m_dbReleased) {
        if (copy)
            applyWrite(copy->data, s, k, v);
        return true;
    }
    // This covers SoftSet and any file before load or after a failed load; it is written at once,
    // even inside a batch.
    if (!copy)
        return writeFileDirectly(file, s, k, v);
    applyWrite(copy->data, s, k, v);
    // A CopyOnly change leaves dirty as it is, so endBatch saves it only if a write through in the
    // batch also marked the copy; saveCopy takes it to the file otherwise.
    if (target == Target::CopyOnly)
        return true;
    if (m_batchDepth > 0) {
        copy->dirty = true;
        return true;
    }
    copy->dirty = false;
    return saveData(file, *copy);
}

bool ProjectStore::writeFileDirectly(ProjectFile file, const QByteArray &section,
                                     const std::optional<QByteArray> &key,
                                     const std::optional<QByteArray> &value)
{
    const QString path = filePath(file);
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        // Rewriting a file that could not be read, or that is no project text, would throw its
        // contents away.
        QFile in(path);
        const bool opened = in.open(QIODevice::ReadOnly);
        if (opened)
            bytes = in.readAll();
        if (!opened || !CCfgData::isText(bytes)) {
            m_lastError = opened ? notProjectText() : in.errorString();
            logLine(QCoreApplication::translate("ProjectStore", "Failure,Cannot write %1: %2.\r\n")
                        .arg(QDir::toNativeSeparators(path), m_lastError));
            return false;
        }
    }
    // Only the line of the key changes, as the platform's profile functions write.
    ProfileFile text(bytes);
    // Deleting what is not there leaves the file as it is (and does not create it).
    if (!applyWrite(text, section, key, value))
        return true;
    // The existence check makes a set on a missing file still create it.
    if (text.text() == bytes && QFileInfo::exists(path))
        return true;
    QString error;
    if (!writeBytes(path, text.text(), &error)) {
        m_lastError = error;
        logLine(QCoreApplication::translate("ProjectStore", "Failure,Cannot write %1: %2.\r\n")
                    .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Indexed by the enum value over three slots, so direct writes of softset.ini are counted too.
    ++m_rewrites[size_t(file)];
    return true;
}

void ProjectStore::releaseProjectFile()
{
    QMutexLocker lock(&m_mutex);
    // Only a flag: copies keep their contents, and the other files are still written.
    m_dbReleased = true;
}

bool ProjectStore::saveData(ProjectFile file, Copy &copy)
{
    const QString path = filePath(file);
    // Checked here as well, so saveCopy and endBatch also skip db.ctt after the release and report
    // success.
    if (file == ProjectFile::Db && m_dbReleased)
        return true;
    // If the other program's version cannot be copied aside, the rewrite is abandoned so that
    // version survives; the change stays in the copy.
    if (keepChangedVersion(file).failed)
        return false;
    // Cleared before backUp, so the backup is tried once per run whether it succeeds or not.
    if (copy.backupPending) {
        copy.backupPending = false;
        backUp(path);
    }
    QString error;
    if (!copy.data.save(path, &error)) {
        m_lastError = error;
        logLine(QCoreApplication::translate("ProjectStore", "Failure,Cannot write %1: %2.\r\n")
                    .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Stamped after the write, so this store's own rewrite is not later taken for someone else's
    // change.
    copy.stamp = DiskStamp::of(path);
    ++m_rewrites[size_t(file)];
    return true;
}

void ProjectStore::backUp(const QString &path) const
{
    // writeBytes replaces any earlier <name>.bak.
    const QString backup = path + QStringLiteral(".bak");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;  // nothing left to keep
    QString error;
    if (!writeBytes(backup, in.readAll(), &error)) {
        logLine(QCoreApplication::translate("ProjectStore", "Failure,Cannot write %1: %2.\r\n")
                    .arg(QDir::toNativeSeparators(backup), error));
        return;
    }
    logLine(QCoreApplication::translate("ProjectStore",
                                        "%1 holds text that the program does not keep (comments, a last "
                                        "line without a line end); the file as it was is kept as %2.\r\n")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
}

ProjectStore::DiskStamp ProjectStore::DiskStamp::of(const QString &path)
{
    // Only a file has a version to keep; anything else in its place is as good as missing.
    const QFileInfo info(path);
    // A missing path or a directory gives the default stamp, equal to that of a copy loaded from a
    // missing file.
    if (!info.isFile())
        return {};
    // The defaulted == compares existence, size and both times; any difference counts as another
    // version.
    return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

bool ProjectStore::changedOnDisk(ProjectFile file) const
{
    QMutexLocker lock(&m_mutex);
    const Copy *copy = loadedCopy(file);
    // False for a file without a loaded copy.
    return copy && DiskStamp::of(filePath(file)) != copy->stamp;
}

ProjectStore::KeptVersion ProjectStore::keepChangedVersion(ProjectFile file)
{
    QMutexLocker lock(&m_mutex);
    Copy *copy = loadedCopy(file);
    if (!copy)
        return {};
    const QString path = filePath(file);
    const DiskStamp onDisk = DiskStamp::of(path);
    if (onDisk == copy->stamp)
        return {};
    // A file deleted meanwhile has nothing to keep; the rewrite makes it again.
    if (!onDisk.exists) {
        // Taking the missing state as read keeps the next call from handling the deletion again.
        copy->stamp = onDisk;
        return {};
    }
    const QString base = path + QLatin1Char('.') + onDisk.modified.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString backup = base + QStringLiteral(".bak");
    // If base.bak exists, base-2.bak, base-3.bak and so on are tried until a free name is found.
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = base + QStringLiteral("-%1.bak").arg(n);
    QFile source(path);
    // On failure the stamp stays as it was, so each later rewrite tries the copy again.
    if (!source.copy(backup)) {
        m_lastError = source.errorString();
        logLine(QCoreApplication::translate("ProjectStore", "Failure,Cannot keep the changed %1 as %2: %3.\r\n")
                       .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup), m_lastError));
        return {true, {}};
    }
    // From now on that disk version counts as read, so saveData's rewrite may replace it.
    copy->stamp = onDisk;
    logLine(QCoreApplication::translate("ProjectStore", "%1 was changed by another program; that version is kept as %2.\r\n")
                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)));
    return {false, backup};
}

QString ProjectStore::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

bool ProjectStore::saveCopy(ProjectFile file)
{
    QMutexLocker lock(&m_mutex);
    Copy *copy = loadedCopy(file);
    if (!copy)
        return false;
    // Saves at once, even inside a batch, and clears dirty so endBatch does not save again.
    copy->dirty = false;
    return saveData(file, *copy);
}

bool ProjectStore::writeSetting(const QString &key, const QString &value)
{
    // SoftSet has no copy, so this always edits softset.ini on disk at once.
    return writeThrough(ProjectFile::SoftSet, QStringLiteral("SOFTWARE"), key, value);
}

QString ProjectStore::deviceTypeName(quint8 type) const
{
    // Example: type 10 gives section "DEV-0A".
    const QString section = QStringLiteral("DEV-%1").arg(type, 2, 16, QLatin1Char('0')).toUpper();
    return read(ProjectFile::DeviceType, section, QStringLiteral("MODEL"),
                QCoreApplication::translate("ProjectStore", "unknown"));
}

std::optional<int> ProjectStore::firstFreeSection(const QString &prefix, int limit) const
{
    // Probes prefix0, prefix1, ... in order, so a gap left by a deleted section is reused before
    // higher indices.
    for (int i = 0; i < limit; ++i) {
        if (!readSection(ProjectFile::Db, prefix + QString::number(i)))
            return i;
    }
    return std::nullopt;
}

std::optional<int> ProjectStore::createExpandGroup(Prompter &prompter)
{
    const std::optional<int> free = firstFreeSection(QStringLiteral("E"), kExpandGroupLimit);
    if (!free) {
        prompter.warn(QCoreApplication::translate("ProjectStore", "Failure,Allowed only %1 expand group.")
                          .arg(kExpandGroupLimit));
        return std::nullopt;
    }
    const QString section = QStringLiteral("E%1").arg(*free);
    // With db.ctt loaded, the batch turns the 17 writes below into one rewrite, made when it is
    // destroyed at return.
    Batch batch(*this);
    writeThrough(ProjectFile::Db, section, QStringLiteral("NAME"), QStringLiteral("Exp%1").arg(*free));
    for (int j = 0; j < 16; ++j)
        writeThrough(ProjectFile::Db, section, QStringLiteral("NAMES%1").arg(j), QStringLiteral("Scene%1").arg(j));
    return free;
}

std::optional<int> ProjectStore::createSequence(Prompter &prompter)
{
    const std::optional<int> free = firstFreeSection(QStringLiteral("S"), kSequenceLimit);
    if (!free) {
        prompter.warn(QCoreApplication::translate("ProjectStore", "Failure,Allowed only %1 sequence tables.")
                          .arg(kSequenceLimit));
        return std::nullopt;
    }
    // A single write, so no batch is needed.
    writeThrough(ProjectFile::Db, QStringLiteral("S%1").arg(*free), QStringLiteral("NAME"),
                 QStringLiteral("SeqTab%1").arg(*free));
    return free;
}

int ProjectStore::rewriteCount(ProjectFile file) const
{
    QMutexLocker lock(&m_mutex);
    return m_rewrites[size_t(file)];
}

void ProjectStore::logLine(const QString &text) const
{
    // Without a LogSink, the text goes to qWarning with its line end trimmed.
    if (m_log)
        m_log->log(text);
    else
        qWarning().noquote() << text.trimmed();
}

ProjectStore::Batch::Batch(ProjectStore &store) : m_store(store)
{
    // Nested batches only raise the depth.
    QMutexLocker lock(&m_store.m_mutex);
    ++m_store.m_batchDepth;
}

ProjectStore::Batch::~Batch()
{
    m_store.endBatch();
}

void ProjectStore::endBatch()
{
    QMutexLocker lock(&m_mutex);
    // Only the end of the outermost batch saves; inner ends just count down.
    if (--m_batchDepth > 0)
        return;
    for (ProjectFile file : {ProjectFile::Db, ProjectFile::DeviceType}) {
        Copy *copy = loadedCopy(file);
        // Each dirty copy is saved once. saveData and keepChangedVersion log their failures, and a
        // failed change stays in the copy.
        if (copy && copy->dirty) {
            copy->dirty = false;
            saveData(file, *copy);
        }
    }
}

}  // namespace lumaro
