#pragma once

#include "dt8editor.h"

#include <QWidget>

class QCheckBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumaro {

class Dt8Variables;
class TickDriver;
struct CurrentTarget;
struct DeviceContext;

// The "Colour" page of the gear property sheet for DT8 colour gear; its logic is Dt8Variables.
// A list of the gear's colour values with a decoded remark, the "TC" and "RGBW" boxes choosing
// the rows, and a context menu to read a value from the gear or set it. The values are edited
// in the Mirek/Kelvin, auto-active and channel colour dialogs, or through setEditor() by tests.
class ProperSlaveDt8Ver final : public QWidget, private Dt8Editor
{
    Q_OBJECT
public:
    enum Column { NumberColumn, NameColumn, ValueColumn, AccessColumn, RemarkColumn, ColumnCount };

    ProperSlaveDt8Ver(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~ProperSlaveDt8Ver() override;

    Dt8Variables &logic() { return *m_logic; }
    QTreeWidget *list() const { return m_list; }
    // The menu for the row of `number` (-1: no row), as the list's context menu shows it.
    QMenu *contextMenu(int number);
    // Another editor instead of the dialogs; null restores the dialogs.
    void setEditor(Dt8Editor *editor) { m_editor = editor; }

private:
    void fillList();
    void showValues();
    int numberOf(const QTreeWidgetItem *item) const;
    void readRow(int number);
    void setRow(int number);

    std::optional<uint16_t> mirek(uint16_t current) override;
    std::optional<int> autoActive(int current) override;
    std::optional<int> channelColour(int current) override;

    DeviceContext &m_context;
    Dt8Variables *m_logic;
    TickDriver *m_driver;
    QCheckBox *m_tc;
    QCheckBox *m_rgbw;
    QTreeWidget *m_list;
    QMenu *m_menu;
    Dt8Editor *m_editor = nullptr;
};

}  // namespace lumaro
