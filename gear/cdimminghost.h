#pragma once

#include "dimmingwindows.h"

#include <QObject>

class QWidget;

namespace lumaro {

struct DeviceContext;

// The main window's side of the dimming window table: makes CDaliDimming windows, places them
// relative to the main window and shows, restores, minimises and closes them.
class CDimmingHost final : public QObject, public DimmingWindows::Host
{
    Q_OBJECT
public:
    CDimmingHost(DeviceContext &context, QWidget *mainWindow);

    DimmingWindows &windows() { return m_windows; }

    QObject *create(const DimmingTarget &target) override;
    QSize mainWindowSize() const override;
    QSize compactSize(QObject *window) const override;
    int captionHeight() const override;
    void place(QObject *window, QPoint at) override;
    void show(QObject *window) override;
    void restore(QObject *window) override;
    void minimise(QObject *window) override;
    void close(QObject *window) override;

signals:
    // A dimming window sent a level or colour request.
    void requestSent();

private:
    DeviceContext &m_context;
    QWidget *m_mainWindow;
    DimmingWindows m_windows;
};

}  // namespace lumaro
