/*
 * Builds a gateway's fire linkage form from three drop-down lists (target, action and trigger) and
 * keeps them in step with a FireLinkage object. The setting action copies the list indices into
 * the logic and then calls setting(). Each changed signal from the logic writes its state back
 * into the lists, as the constructor does once at the end.
 */
#include "cfirelinkage.h"

#include "firelinkage.h"
#include "gatepagelayout.h"

#include <QFormLayout>

namespace lumaro {

using gatepage::translated;
using gatepage::arrange;
using gatepage::list;

CFireLinkage::CFireLinkage(FireLinkage &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_target(list(this, "target", FireLinkage::targetTexts())),
      m_action(list(this, "action", FireLinkage::actionTexts())),
      m_trigger(list(this, "trigger", {translated(QT_TRANSLATE_NOOP("CGateProperties", "No voltage is valid")),
                                        translated(QT_TRANSLATE_NOOP("CGateProperties", "Effective when there is voltage"))}))
{
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Target:")), m_target);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Action:")), m_action);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Trigger:")), m_trigger);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        // The trigger list has two entries, so index 1 (with voltage) becomes true and index 0 (no
        // voltage) becomes false; showState maps it back the same way.
        m_logic.select(m_target->currentIndex(), m_action->currentIndex(), m_trigger->currentIndex() == 1);
        m_logic.setting();
    });
    connect(&m_logic, &GatewayPage::changed, this, &CFireLinkage::showState);
    showState();
}

void CFireLinkage::showState()
{
    m_target->setCurrentIndex(m_logic.target());
    m_action->setCurrentIndex(m_logic.action());
    m_trigger->setCurrentIndex(m_logic.withVoltage() ? 1 : 0);
}

}  // namespace lumaro
