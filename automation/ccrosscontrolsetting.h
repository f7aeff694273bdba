#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;

namespace lumaro {

class CrossControl;

// The "CrossControl" page of a gateway: which groups and whether broadcasts may be controlled across buses. Its logic class carries everything it does.
class CCrossControlSetting final : public QWidget
{
    Q_OBJECT
public:
    CCrossControlSetting(CrossControl &logic, QWidget *parent = nullptr);

private:
    void showState();
    void takeBoxes();
    CrossControl &m_logic;
    QList<QCheckBox *> m_groups;
    QCheckBox *m_broadcast;
};

}  // namespace lumaro
