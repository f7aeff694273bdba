#pragma once

#include "associatedcontrol.h"

#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;

namespace lumaro {

struct DeviceContext;

// "Link to slave control": the window of AssociatedControl for one gateway (1..16) and one
// function (0 timing, 1..4 sequence slot), opened by the "Link to slave" buttons of the gateway's
// time-control settings. Its lists mirror the logic's selections; Read and Save go to the logic.
class CAssociatedControl final : public QDialog
{
    Q_OBJECT
public:
    CAssociatedControl(DeviceContext &context, int gateway, int index, QWidget *parent = nullptr);

    AssociatedControl &logic() { return *m_logic; }
    QComboBox *list(AssociatedControl::Field f) const { return m_lists[size_t(f)]; }

private:
    void showSelections();

    AssociatedControl *m_logic;
    std::array<QComboBox *, AssociatedControl::FieldCount> m_lists{};
    QPushButton *m_read;
    QPushButton *m_save;
};

}  // namespace lumaro
