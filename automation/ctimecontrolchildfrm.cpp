#include "ctimecontrolchildfrm.h"

#include "messageview.h"

#include <QScrollArea>

namespace lumaro {

CTimeControlChildFrm::CTimeControlChildFrm(DeviceContext &context, QWidget *parent)
    : QMainWindow(parent), m_view(new messageView(context))
{
    setObjectName(QStringLiteral("CTimeControlChildFrm"));
    setWindowFlags(Qt::Widget);
    // A form view: a small window scrolls instead of squeezing its lists.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_view);
    setCentralWidget(scroll);
}

}  // namespace lumaro
