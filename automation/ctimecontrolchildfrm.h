#pragma once

#include <QMainWindow>

namespace lumaro {

struct DeviceContext;
class messageView;

// The frame of the time-control view, one of the main window's views: made hidden at start and
// brought to the front by the device tree's "PC Time Control" node.
class CTimeControlChildFrm final : public QMainWindow
{
    Q_OBJECT
public:
    explicit CTimeControlChildFrm(DeviceContext &context, QWidget *parent = nullptr);

    messageView *view() const { return m_view; }

private:
    messageView *m_view;
};

}  // namespace lumaro
