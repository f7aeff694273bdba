/*
 * Builds the time-control page of a gateway as a grid with one row per link index: a caption, a
 * list and a "Link to slave" button. Row 0 holds the single timing item. The other rows list the
 * sequences, start at the selection TimeControlSetting holds and report user choices back to it.
 * Each button opens the linked slave control for its row in a modal dialog.
 */
#include "ctimecontrolsetting.h"

#include "cassociatedcontrol.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("CTimeControlSetting", text);
}

constexpr int kListWidthChars = 28;
}  // namespace

CTimeControlSetting::CTimeControlSetting(DeviceContext &context, int gateway, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_logic(context, gateway)
{
    setObjectName(QStringLiteral("timeControlSetting"));
    auto *grid = new QGridLayout;
    // Sized from the font's average character width, so the lists widen with larger fonts.
    const int listWidth = fontMetrics().averageCharWidth() * kListWidthChars;
    for (int i = 0; i < TimeControlSetting::kLinkButtons; ++i) {
        // Row 0 is captioned "Timing:" and row i otherwise "Sequence i:", e.g. i = 2 gives
        // "Sequence 2:".
        const QString caption = i == 0 ? translated(QT_TRANSLATE_NOOP("CTimeControlSetting", "Timing:"))
                                       : translated(QT_TRANSLATE_NOOP("CTimeControlSetting", "Sequence %1:")).arg(i);
        auto *list = new QComboBox(this);
        list->setObjectName(i == 0 ? QStringLiteral("timingList") : QStringLiteral("sequenceList%1").arg(i));
        list->setMinimumWidth(listWidth);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (i == 0) {
            list->addItem(m_logic.timingItem());
            list->setCurrentIndex(0);
        } else {
            list->addItems(m_logic.sequenceItems());
            list->setCurrentIndex(m_logic.selected(i));
            // activated fires only on a user's choice, not on the setCurrentIndex above, so the
            // initial selection is not echoed back into choose; row 0 gets no handler at all.
            connect(list, &QComboBox::activated, this, [this, i](int item) { m_logic.choose(i, item); });
        }
        auto *link = new QPushButton(translated(QT_TRANSLATE_NOOP("CTimeControlSetting", "Link to slave")), this);
        link->setObjectName(QStringLiteral("linkButton%1").arg(i));
        connect(link, &QPushButton::clicked, this, [this, i] { openLink(i); });
        grid->addWidget(new QLabel(caption, this), i, 0);
        grid->addWidget(list, i, 1);
        grid->addWidget(link, i, 2);
        m_lists[size_t(i)] = list;
        m_links[size_t(i)] = link;
    }
    // Only the list column takes extra width; the stretch below keeps the rows at the top.
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

void CTimeControlSetting::openLink(int index)
{
    // Modal: exec blocks until the dialog closes, and the dialog is destroyed when this method
    // returns.
    CAssociatedControl dialog(m_ctx, m_logic.gateway(), index, this);
    dialog.exec();
}

}  // namespace lumaro
