#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QPushButton;

namespace lumaro {

class SlaveGroups;
class TickDriver;
struct CurrentTarget;
struct DeviceContext;

// The "Group" page of the gear property sheet; its logic is SlaveGroups, ticked by a driver
// that sleeps through the waits of the group walk.
class CProSlaveGroup final : public QWidget
{
    Q_OBJECT
public:
    CProSlaveGroup(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~CProSlaveGroup() override;

    SlaveGroups &logic() { return *m_logic; }

signals:
    void subtreeRefreshRequested(int gateway);

private:
    void showState();

    SlaveGroups *m_logic;
    TickDriver *m_driver;
    std::array<QCheckBox *, 16> m_boxes{};
    QPushButton *m_read;
    QPushButton *m_save;
};

}  // namespace lumaro
