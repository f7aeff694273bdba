/*
 * Shows a CrossControl's group mask as sixteen checkboxes plus a broadcast box. Of the two actions
 * given to arrange, the first asks the logic to read, and the second packs the boxes into the
 * logic before calling setting. Every changed signal from the logic redraws the boxes.
 */
#include "ccrosscontrolsetting.h"

#include "crosscontrol.h"
#include "gatepagelayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace lumaro {

using gatepage::translated;
using gatepage::arrange;
using gatepage::list;

CCrossControlSetting::CCrossControlSetting(CrossControl &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_broadcast(new QCheckBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Broadcase:")), this))
{
    auto *box = new QGroupBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Check to allow cross bus control")), this);
    auto *grid = new QGridLayout(box);
    constexpr int kColumns = 4;
    for (int g = 0; g < 16; ++g) {
        // The "%d" in the translated text is replaced by the group number.
        auto *c = new QCheckBox(translated(QT_TRANSLATE_NOOP("CGateProperties", "Group %d")).replace(QLatin1String("%d"), QString::number(g)), box);
        c->setObjectName(QStringLiteral("group%1").arg(g));
        grid->addWidget(c, g / kColumns, g % kColumns);
        m_groups.append(c);
    }
    m_broadcast->setObjectName(QStringLiteral("broadcast"));
    auto *fields = new QVBoxLayout;
    fields->addWidget(box);
    fields->addWidget(m_broadcast);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        takeBoxes();
        m_logic.setting();
    });
    connect(&m_logic, &GatewayPage::changed, this, &CCrossControlSetting::showState);
    showState();
}

void CCrossControlSetting::takeBoxes()
{
    uint16_t mask = 0;
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g]->isChecked())
            mask |= uint16_t(1u << g);
    m_logic.select(mask, m_broadcast->isChecked());
}

void CCrossControlSetting::showState()
{
    for (int g = 0; g < m_groups.size(); ++g)
        m_groups[g]->setChecked((m_logic.groupMask() >> g) & 1);
    m_broadcast->setChecked(m_logic.broadcast());
}

}  // namespace lumaro
