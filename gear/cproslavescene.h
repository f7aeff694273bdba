#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QPushButton;

namespace lumaro {

class SlaveScenes;
struct CurrentTarget;
struct DeviceContext;

// The "Sence" page of the gear property sheet; its logic is SlaveScenes. The sixteen lists of
// 256 entries are filled after the page is shown.
class CProSlaveScene final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFillDelayMs = 250;

    CProSlaveScene(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);

    SlaveScenes &logic() { return *m_logic; }
    void fillLists();

private:
    void showState();

    SlaveScenes *m_logic;
    std::array<QComboBox *, 16> m_lists{};
    QPushButton *m_read;
    QPushButton *m_save;
};

}  // namespace lumaro
