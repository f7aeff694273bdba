#pragma once

#include "timecontrolsetting.h"

#include <QWidget>
#include <array>

class QComboBox;
class QPushButton;

namespace lumaro {

struct DeviceContext;

// The "TimeControl" page of a gateway's property window: the timing table and the sequences of
// the four slots, each with a "Link to slave" button that opens the linked slave control of the
// timing (index 0) or of that slot.
class CTimeControlSetting final : public QWidget
{
    Q_OBJECT
public:
    CTimeControlSetting(DeviceContext &context, int gateway, QWidget *parent = nullptr);

    TimeControlSetting &logic() { return m_logic; }
    // 0 the timing list, 1..4 the slots.
    QComboBox *list(int index) const { return m_lists[size_t(index)]; }
    QPushButton *linkButton(int index) const { return m_links[size_t(index)]; }

private:
    void openLink(int index);

    DeviceContext &m_ctx;
    TimeControlSetting m_logic;
    std::array<QComboBox *, TimeControlSetting::kLinkButtons> m_lists{};
    std::array<QPushButton *, TimeControlSetting::kLinkButtons> m_links{};
};

}  // namespace lumaro
