/*
 * Builds a gateway's RS485 form from three drop-down lists (baud rate, parity and stop bits)
 * filled from Rs485PortSetting's texts. The setting action passes the three indices to the logic
 * and then calls setting(). Each changed signal from the logic writes its values back into the
 * lists, as the constructor does once at the end.
 */
#include "cr485portsetting.h"

#include "rs485portsetting.h"
#include "gatepagelayout.h"

#include <QFormLayout>

namespace lumaro {

using gatepage::translated;
using gatepage::arrange;
using gatepage::list;

CR485PortSetting::CR485PortSetting(Rs485PortSetting &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic),
      m_baud(list(this, "baud", Rs485PortSetting::baudTexts())),
      m_parity(list(this, "parity", Rs485PortSetting::parityTexts())),
      m_stop(list(this, "stopBits", Rs485PortSetting::stopBitTexts()))
{
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Baud rate:")), m_baud);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Parity:")), m_parity);
    fields->addRow(translated(QT_TRANSLATE_NOOP("CGateProperties", "Stop Bit:")), m_stop);
    arrange(this, fields, [this] { m_logic.read(); }, [this] {
        m_logic.select(m_baud->currentIndex(), m_parity->currentIndex(), m_stop->currentIndex());
        m_logic.setting();
    });
    connect(&m_logic, &GatewayPage::changed, this, &CR485PortSetting::showState);
    showState();
}

void CR485PortSetting::showState()
{
    m_baud->setCurrentIndex(m_logic.baud());
    m_parity->setCurrentIndex(m_logic.parity());
    m_stop->setCurrentIndex(m_logic.stopBits());
}

}  // namespace lumaro
