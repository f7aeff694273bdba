#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumaro {

class ProDimmingKey;
class TickDriver;
struct CurrentTarget;
struct DeviceContext;

// The key page of a push-button panel in the gear property sheet; its logic is ProDimmingKey.
// The lists show the logic's entries and selections and hand the user's choices back to it;
// the "..." buttons beside the colour temperature limits open the mirek and kelvin conversion.
class CProDimmingKey final : public QWidget
{
    Q_OBJECT
public:
    // Opens the conversion dialog on a limit in mirek; the new limit on "OK".
    using MirekOpener = std::function<std::optional<int>(int mirek)>;

    CProDimmingKey(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~CProDimmingKey() override;

    ProDimmingKey &logic() { return *m_logic; }
    // Tests answer the conversion dialog through their own opener.
    void setMirekOpener(MirekOpener opener) { m_opener = std::move(opener); }
    void editCoolest();
    void editWarmest();

private:
    void showState();
    static void fill(QComboBox *list, const QStringList &entries, int selection);
    std::optional<int> openMirekDialog(int mirek);

    DeviceContext &m_context;
    ProDimmingKey *m_logic;
    TickDriver *m_driver;
    QComboBox *m_targetKind;
    QComboBox *m_targetNumber;
    QComboBox *m_short;
    QComboBox *m_long;
    QComboBox *m_onPercent;
    QComboBox *m_report;
    QLineEdit *m_coolest;
    QLineEdit *m_warmest;
    QToolButton *m_coolestButton;
    QToolButton *m_warmestButton;
    QComboBox *m_key;
    QLineEdit *m_information;
    QToolButton *m_query;
    QPushButton *m_read;
    QPushButton *m_save;
    MirekOpener m_opener;
};

}  // namespace lumaro
