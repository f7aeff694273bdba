#pragma once

#include "addtime.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumaro {

struct DeviceContext;

// The entry editor: a device tree of its own to pick the target, the time (hour and minute for
// the timing table, seconds for a sequence), the weekdays, the command and its value. Modal;
// in Add mode it stays open after each accepted entry, in Edit and Insert mode it closes. The
// behaviour is AddTime's; the table view takes the entries from entryAccepted.
class CAddTime final : public QDialog
{
    Q_OBJECT
public:
    CAddTime(DeviceContext &context, const QString &tableId, AddTime::Mode mode, const TimingEntry &edited,
             QWidget *parent = nullptr, TableForm form = TableForm::Project);

    AddTime &logic() { return m_logic; }
    QTreeWidget *tree() const { return m_tree; }
    // Replaces the placeholder by the project's tree (50 ms after opening) and, in Edit mode,
    // loads the entry.
    void buildTree();
    void accept() override;

signals:
    void entryAccepted(const lumaro::TimingEntry &entry);

private:
    void showState();
    void pickValue();

    DeviceContext &m_context;
    AddTime m_logic;
    bool m_treeBuilt = false;
    QTreeWidget *m_tree;
    QComboBox *m_gateway;
    QComboBox *m_target;
    QComboBox *m_command;
    QComboBox *m_hour;
    QComboBox *m_minute;
    QList<QWidget *> m_clockWidgets;
    QLineEdit *m_seconds;
    QList<QWidget *> m_secondsWidgets;
    QCheckBox *m_sequenceOff;
    std::array<QCheckBox *, AddTime::kWeekdays> m_week{};
    QList<QWidget *> m_weekWidgets;
    QPushButton *m_valueButton;
    QLineEdit *m_valueText;
    QPushButton *m_accept;
};

}  // namespace lumaro
