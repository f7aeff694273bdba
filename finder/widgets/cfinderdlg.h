#pragma once

#include "unitfinder.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tessaro {

class CSettingDlg;
class CUnitUpdateDlg;
class DatagramPort;
class FinderFiles;
class MonotonicClock;
class PrescanRunner;
class FinderPrompter;

// Tessaro's one main window: the buttons, the scan address, the list of units found and the
// counts. It owns the finder logic (UnitFinder) and forwards the user's actions to it; the setting
// and upgrade windows open modal over it for the marked row.
class CFinderDlg final : public QDialog
{
    Q_OBJECT
public:
    struct Context {
        DatagramPort &port;
        FinderPrompter &prompter;
        PrescanRunner &prescan;
        const FinderFiles &files;
        MonotonicClock &clock;
    };
    explicit CFinderDlg(const Context &context, QWidget *parent = nullptr);
    ~CFinderDlg() override;

    UnitFinder &finder() { return m_finder; }

    // The buttons' actions; each returns the window it opened, or nullptr.
    void scan();
    CSettingDlg *openSetting();
    CUnitUpdateDlg *openUpdate();

    static QString versionText() { return QStringLiteral("V0.3"); }

private:
    void addRow(int row);
    void clearRows();
    void showCount();
    void fitColumns();
    // The list's width with every column in view.
    int listWidth() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Context m_context;
    UnitFinder m_finder;
    QPushButton *m_scan;
    QPushButton *m_setting;
    QPushButton *m_update;
    QPushButton *m_exit;
    QLineEdit *m_scanAddress;
    QLabel *m_found;
    QLabel *m_localPort;
    QLabel *m_status;
    QTableWidget *m_list;
    std::array<int, UnitFinder::ColumnCount> m_baseWidths{};
};

}  // namespace tessaro
