#pragma once

#include "comvariable.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QTableWidget;

namespace lumaro {

class Dt8General;
class TickDriver;
struct CurrentTarget;
struct DeviceContext;

// The "General" page of a DT8 colour gear's property sheet; its logic is Dt8General. A list of
// the levels and fade settings with the colour stored with each level, read by a double click
// or the context menu's "Read" and changed through the setting variable dialog.
class CSlaveVerDT8Sence final : public QWidget
{
    Q_OBJECT
public:
    enum Column { NumberColumn, NameColumn, ValueColumn, AccessColumn, ColourColumn, ColumnCount };
    // Opens the setting variable dialog on a row's record; the edited record on "OK".
    using SettingOpener = std::function<std::optional<CommandVariable>(const QString &key, const CommandVariable &record, int kind)>;

    CSlaveVerDT8Sence(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~CSlaveVerDT8Sence() override;

    Dt8General &logic() { return *m_logic; }
    QTableWidget *list() const { return m_list; }
    // Tests answer the dialog through their own opener.
    void setSettingOpener(SettingOpener opener) { m_opener = std::move(opener); }

    // The context menu of a row: "Read", "Setting", "RemoveColourScene".
    QMenu *createContextMenu(int row, QWidget *parent);
    void setting(int row);

private:
    void showState();
    std::optional<CommandVariable> openSettingDialog(const QString &key, const CommandVariable &record, int kind);

    DeviceContext &m_context;
    Dt8General *m_logic;
    TickDriver *m_driver;
    QTableWidget *m_list;
    QLabel *m_hint;
    SettingOpener m_opener;
};

}  // namespace lumaro
