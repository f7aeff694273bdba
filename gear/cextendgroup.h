#pragma once

#include "dimmingtarget.h"
#include "extendgroup.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumaro {

struct DeviceContext;
class TickDriver;

// The view of an extended group in the main window: sixteen scene buttons, the level list, slider
// and buttons, the member list with its check boxes and context menu, "Total: %d", and the
// progress bar with "stop" while a command goes out. ExtendGroup holds the behaviour; this view
// shows its state, forwards the user's actions and runs its 10 ms send timer.
class CExtendGroup final : public QWidget
{
    Q_OBJECT
public:
    enum Column { NameColumn, IdColumn, GatewayIdColumn, SlaveIdColumn, CmdColumn, NumberColumn, GdColumn,
                  SdColumn, CdColumn, ColumnCount };

    explicit CExtendGroup(DeviceContext &context, QWidget *parent = nullptr);
    ~CExtendGroup() override;

    ExtendGroup &logic() { return *m_logic; }
    // Shows the group: section `key` ("E3"), tree label `label` ("Exp3#E3").
    void openGroup(const QString &key, const QString &label);
    QTreeWidget *list() const { return m_list; }

public slots:
    // "Add": the add dialog for the open group (connected by the main window).
    void add();

signals:
    void addRequested(const QString &key, const QString &label);
    void dimmingRequested(const lumaro::DimmingTarget &target);
    void statusMessage(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillRows();
    void showChecks();
    void showSceneNames();
    void showLevel(int level);
    void showSending(bool sending);
    void showContextMenu(const QPoint &at);
    void retranslate();

    ExtendGroup *m_logic;
    TickDriver *m_sendTimer;
    QList<QPushButton *> m_scenes;
    QListWidget *m_levels;
    QSlider *m_slider;
    QTreeWidget *m_list;
    QLabel *m_total;
    QProgressBar *m_progress;
    QPushButton *m_stop;
    bool m_filling = false;
};

}  // namespace lumaro
