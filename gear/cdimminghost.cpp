/*
 * Opens dimming windows as children of the main window and carries out window operations on them:
 * creating, measuring, placing, showing, restoring, minimising and closing. Each window's
 * requestSent is forwarded. Every operation takes a plain QObject and does nothing when it is not
 * a widget.
 */
#include "cdimminghost.h"

#include "cdalidimming.h"
#include "devicecontext.h"

#include <QStyle>
#include <QWidget>

namespace lumaro {

namespace {
QWidget *widget(QObject *window)
{
    return qobject_cast<QWidget *>(window);
}
}  // namespace

CDimmingHost::CDimmingHost(DeviceContext &context, QWidget *mainWindow)
    : QObject(mainWindow), m_context(context), m_mainWindow(mainWindow), m_windows(context.data, *this)
{
}

QObject *CDimmingHost::create(const DimmingTarget &target)
{
    auto *window = new CDaliDimming(m_context, target, m_mainWindow);
    connect(window, &CDaliDimming::requestSent, this, &CDimmingHost::requestSent);
    return window;
}

QSize CDimmingHost::mainWindowSize() const
{
    return m_mainWindow->frameGeometry().size();
}

// A window that is not a CDaliDimming gives an invalid QSize.
QSize CDimmingHost::compactSize(QObject *window) const
{
    auto *w = qobject_cast<CDaliDimming *>(window);
    return w ? w->compactSize() : QSize();
}

// The caption height comes from the main window's style metric, not from a real title bar.
int CDimmingHost::captionHeight() const
{
    return m_mainWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void CDimmingHost::place(QObject *window, QPoint at)
{
    if (QWidget *w = widget(window))
        w->move(at);
}

void CDimmingHost::show(QObject *window)
{
    if (QWidget *w = widget(window))
        w->show();
}

// A restored window is also raised above the others.
void CDimmingHost::restore(QObject *window)
{
    if (QWidget *w = widget(window)) {
        w->showNormal();
        w->raise();
    }
}

void CDimmingHost::minimise(QObject *window)
{
    if (QWidget *w = widget(window))
        w->showMinimized();
}

void CDimmingHost::close(QObject *window)
{
    if (QWidget *w = widget(window))
        w->close();
}

}  // namespace lumaro
