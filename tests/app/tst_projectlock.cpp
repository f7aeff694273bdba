// The lock of a project folder: taken when free, refused while another program holds it, taken
// over from a program that no longer runs, and waited for while the caller wants to wait.
#include "projectlock.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace lumaro;

class TestProjectLock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void takenWhenFree_data();
    void takenWhenFree();
    void refusedWhileHeld();
    void waitEndsWhenReleasedOrGivenUp_data();
    void waitEndsWhenReleasedOrGivenUp();
    void folderMissingIsNotLockable();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// init runs before each test function and each data row, so every test starts in a new empty
// folder, and replacing the pointer removes the previous one.
void TestProjectLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProjectLock::takenWhenFree_data()
{
    QTest::addColumn<QByteArray>("leftBehind");
    QTest::newRow("no lock file") << QByteArray();
    // What QLockFile writes: process id, program name, host. No process has this id.
    QTest::newRow("lock of a process that no longer runs")
        << QByteArray("2147483646\nlumaro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

void TestProjectLock::takenWhenFree()
{
    QFETCH(QByteArray, leftBehind);
    const QString file = QDir(m_dir->path()).filePath(QLatin1String(ProjectLock::kFileName));
    // With no left-behind data no lock file exists at the start; otherwise a file naming a process
    // that does not run is put in place first.
    if (!leftBehind.isEmpty())
        QVERIFY(writeAll(file, leftBehind));

    {
        // The lock lives only inside this block, so the check after the block sees the file as its
        // destruction leaves it.
        ProjectLock lock(m_dir->path());
        QCOMPARE(lock.filePath(), file);
        // A file left by a process that no longer runs is taken over and reported as Locked with
        // an empty explanation.
        QCOMPARE(lock.acquire(), ProjectLock::Result::Locked);
        QVERIFY(lock.explanation().isEmpty());
        QVERIFY(QFile::exists(file));
    }
    // Released with the program.
    QVERIFY(!QFile::exists(file));
}

void TestProjectLock::refusedWhileHeld()
{
    // Both locks belong to this same process, so the refusal below does not hinge on a second
    // program.
    ProjectLock first(m_dir->path());
    QCOMPARE(first.acquire(), ProjectLock::Result::Locked);

    // A lock file of a running program is never stale, however old.
    QFile file(first.filePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Setting the modification time three days back shows that the file's age alone does not make
    // it stale.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    file.close();

    ProjectLock second(m_dir->path());
    // The explanation names this process's id, the host and the lock file's path in native
    // separators.
    QCOMPARE(second.acquire(), ProjectLock::Result::HeldByOther);
    QCOMPARE(second.explanation(),
             QStringLiteral("This project is already open in another Lumaro (process %1 on %2). "
                            "If that program no longer runs, delete %3 and start again.")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QSysInfo::machineHostName(), QDir::toNativeSeparators(first.filePath())));
}

void TestProjectLock::waitEndsWhenReleasedOrGivenUp_data()
{
    QTest::addColumn<bool>("released");
    QTest::addColumn<ProjectLock::Result>("result");
    QTest::newRow("the other program ends") << true << ProjectLock::Result::Locked;
    QTest::newRow("the wait is given up (termination request)") << false << ProjectLock::Result::HeldByOther;
}

void TestProjectLock::waitEndsWhenReleasedOrGivenUp()
{
    QFETCH(bool, released);
    QFETCH(ProjectLock::Result, result);
    // The holder is held through a pointer so the wait callback can destroy it, freeing the lock
    // while the other lock waits.
    auto holder = std::make_unique<ProjectLock>(m_dir->path());
    QCOMPARE(holder->acquire(), ProjectLock::Result::Locked);

    ProjectLock waiting(m_dir->path());
    int asked = 0;
    // The callback decides whether to keep waiting: in the released row it frees the holder and
    // returns true, so the next try locks; returning false gives up with HeldByOther.
    const ProjectLock::Result got = waiting.acquire(60000, [&] {
        ++asked;
        if (released)
            holder.reset();
        return released;
    });
    QCOMPARE(got, result);
    // Both rows end after a single call, long before the 60 s limit.
    QCOMPARE(asked, 1);
}

void TestProjectLock::folderMissingIsNotLockable()
{
    // The lock points into a subfolder that does not exist, so its file cannot be created and the
    // result is NotLockable rather than HeldByOther.
    ProjectLock lock(QDir(m_dir->path()).filePath(QStringLiteral("gone")));
    QCOMPARE(lock.acquire(), ProjectLock::Result::NotLockable);
    QVERIFY2(lock.explanation().startsWith(QStringLiteral("Cannot create the lock file ")), qPrintable(lock.explanation()));
}

QTEST_GUILESS_MAIN(TestProjectLock)
#include "tst_projectlock.moc"
