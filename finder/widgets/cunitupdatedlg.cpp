/*
 * Drives the upgrade of one unit: the window holds a UnitUpgrade built from the row's IP and
 * device type, gives it the chosen file, starts it on Update and cancels it when closed. The
 * transfer's changed signal repaints every widget from its state and reschedules a single-shot
 * timer. The timer's timeout ticks the transfer and reschedules again, so the timer keeps aiming
 * at the next wait the transfer reports. The widgets only mirror the transfer and keep no state of
 * their own.
 */
#include "cunitupdatedlg.h"

#include "unitfinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

CUnitUpdateDlg::CUnitUpdateDlg(UnitFinder &finder, FinderPrompter &prompter, MonotonicClock &clock, int row,
                               QWidget *parent, UnitUpgrade::Timings timings)
    : QDialog(parent),
      m_upgrade(finder, prompter, clock, finder.unit(row).ip, finder.unit(row).type, timings)
{
    setWindowTitle(tr("Update"));

    m_file = new QLineEdit(this);
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(m_file->fontMetrics().averageCharWidth() * 40);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    // Only Update is the default button, so Enter never opens the file dialog.
    m_browse->setAutoDefault(false);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, UnitUpgrade::kProgressMax);
    m_progress->setTextVisible(false);
    m_percent = new QLabel(this);
    // Wide enough for 100%, so the bar does not shrink as the number grows.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100% ")));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_warning = new QLabel(this);
    QPalette warningPalette = m_warning->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    m_warning->setPalette(warningPalette);
    m_status = new QLabel(this);
    m_update = new QPushButton(tr("Update"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_update->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_file->setObjectName(QStringLiteral("file"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_percent->setObjectName(QStringLiteral("percent"));
    m_warning->setObjectName(QStringLiteral("warning"));
    m_status->setObjectName(QStringLiteral("status"));
    m_update->setObjectName(QStringLiteral("update"));
    m_cancel->setObjectName(QStringLiteral("cancel"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("File:"), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_percent);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(progressRow);
    layout->addWidget(m_warning);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The widest texts the labels take, so that the window does not change size as they come.
    for (QLabel *label : {m_warning, m_status}) {
        int width = 0;
        for (const char *text : {"Device update process, do not disconnect the power!",
                                 "Device is self check, please wait...", "Device is not responding, timeout!"})
            width = qMax(width, label->fontMetrics().horizontalAdvance(UnitUpgrade::tr(text)));
        label->setMinimumWidth(width + 4);
    }

    // Single-shot, because schedule() decides each next start; a precise timer keeps the wake
    // close to the wait asked for.
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    // A wake that finds nothing due yet (clocks round differently) sets the next one itself.
    connect(&m_wake, &QTimer::timeout, this, [this] {
        m_upgrade.tick();
        schedule();
    });
    connect(&m_upgrade, &UnitUpgrade::changed, this, [this] {
        refresh();
        schedule();
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // A cancelled file dialog gives an empty path, which leaves the chosen file as it was.
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), tr("All Files(*.upda)"));
        if (!path.isEmpty())
            chooseFile(path);
    });
    connect(m_update, &QPushButton::clicked, &m_upgrade, &UnitUpgrade::start);
    connect(m_cancel, &QPushButton::clicked, this, &CUnitUpdateDlg::reject);
    // Shows the transfer's initial state before it has signalled any change.
    refresh();
}

void CUnitUpdateDlg::chooseFile(const QString &path)
{
    // The field shows native separators; the transfer gets the path as given, with its size, which
    // QFileInfo reports as 0 for a file that does not exist.
    m_file->setText(QDir::toNativeSeparators(path));
    m_upgrade.chooseFile(path, QFileInfo(path).size());
}

void CUnitUpdateDlg::reject()
{
    // Closing stops the transfer at once; the unit keeps whatever it has received.
    m_wake.stop();
    // The wake is stopped before the cancel, so no pending tick reaches the cancelled transfer.
    m_upgrade.cancel();
    QDialog::reject();
}

void CUnitUpdateDlg::refresh()
{
    m_progress->setValue(m_upgrade.progress());
    m_percent->setText(m_upgrade.percent());
    m_warning->setText(m_upgrade.warning());
    m_status->setText(m_upgrade.status());
    m_update->setEnabled(m_upgrade.isUpdateEnabled());
    // Browsing follows the same flag as Update.
    m_browse->setEnabled(m_upgrade.isUpdateEnabled());
}

void CUnitUpdateDlg::schedule()
{
    // A negative wait means nothing is pending. Longer waits are capped at a minute: with 150000
    // ms left the timer fires after 60000, the tick finds nothing due, and the reschedule asks
    // again for the remaining 90000. The cap also keeps the value inside int.
    const qint64 wait = m_upgrade.msToNextWake();
    if (wait < 0)
        m_wake.stop();
    else
        m_wake.start(int(qMin<qint64>(wait, 60000)));
}

}  // namespace tessaro
