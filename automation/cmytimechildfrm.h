#pragma once

#include "tableform.h"

#include <QMainWindow>

class QAction;
class QLabel;

namespace lumaro {

struct DeviceContext;
class CTSView;

// The frame of the table view, one of the main window's views: the toolbar Add, Edit, Delete,
// Insert and a status bar of five panes, the first with the entry count.
class CMyTimeChildFrm final : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kPanes = 5;
    static constexpr int kPaneWidth = 200;

    explicit CMyTimeChildFrm(DeviceContext &context, QWidget *parent = nullptr, TableForm form = TableForm::Project);

    CTSView *view() const { return m_view; }
    void showTable(const QString &tableId);
    QString statusText(int pane) const;
    QAction *addAction() const { return m_add; }
    QAction *editAction() const { return m_edit; }
    QAction *deleteAction() const { return m_delete; }
    QAction *insertAction() const { return m_insert; }

private:
    void updateActions();

    CTSView *m_view;
    QList<QLabel *> m_panes;
    QAction *m_add;
    QAction *m_edit;
    QAction *m_delete;
    QAction *m_insert;
};

}  // namespace lumaro
