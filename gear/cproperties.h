#pragma once

#include <QDialog>
#include <memory>

class QTabWidget;

namespace lumaro {

class CProDimmingKey;
class CProSlaveGroup;
class CProSlaveScene;
class CSlaveVerDT8Sence;
class CProperSlaveVer;
class ProperSlaveDt8Ver;
class Properties;
struct CurrentTarget;
struct DeviceContext;

// The gear property sheet: the pages of a gear, a group or all gear of a gateway, chosen by the
// target's model (see Properties). Modal; the background status poll is disabled and its pages
// are requesters of the link for as long as it is open. Opened by the device tree's
// "&Properties ..."; the main window holds it while it is open.
class CProperties final : public QDialog
{
    Q_OBJECT
public:
    CProperties(DeviceContext &context, const CurrentTarget &target, QWidget *parent = nullptr);
    ~CProperties() override;

    Properties &logic() { return *m_logic; }
    bool hasPages() const;
    QTabWidget *tabs() const { return m_tabs; }
    // The pages this sheet shows, or null.
    CProperSlaveVer *variablesPage() const { return m_variables; }
    CProSlaveGroup *groupPage() const { return m_group; }
    CProSlaveScene *scenePage() const { return m_scene; }
    ProperSlaveDt8Ver *colourPage() const { return m_colour; }
    CSlaveVerDT8Sence *generalPage() const { return m_general; }
    CProDimmingKey *keyPage() const { return m_key; }
    // Fills the pages' lists now instead of after their delay.
    void fillLists();

signals:
    void subtreeRefreshRequested(int gateway);

private:
    std::unique_ptr<Properties> m_logic;
    QTabWidget *m_tabs;
    CProperSlaveVer *m_variables = nullptr;
    CProSlaveGroup *m_group = nullptr;
    CProSlaveScene *m_scene = nullptr;
    ProperSlaveDt8Ver *m_colour = nullptr;
    CSlaveVerDT8Sence *m_general = nullptr;
    CProDimmingKey *m_key = nullptr;
};

}  // namespace lumaro
