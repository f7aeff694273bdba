#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumaro {

class SlaveVariables;
struct CurrentTarget;
struct DeviceContext;

// The "Variables" page of the gear property sheet; its logic is SlaveVariables. The six lists
// (up to 256 entries each) are filled after the page is shown, so that the sheet opens at once.
class CProperSlaveVer final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFillDelayMs = 250;

    CProperSlaveVer(DeviceContext &context, const CurrentTarget &target, int model, QWidget *parent = nullptr);

    SlaveVariables &logic() { return *m_logic; }
    // Fills the lists now (the page does so by itself kFillDelayMs after it is made).
    void fillLists();

private:
    void showState();

    SlaveVariables *m_logic;
    std::array<QLabel *, 6> m_labels{};
    std::array<QComboBox *, 6> m_lists{};
    QLineEdit *m_measured;
    QLineEdit *m_presence;
    QPushButton *m_check;
    QPushButton *m_read;
    QPushButton *m_save;
};

}  // namespace lumaro
