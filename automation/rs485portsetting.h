#pragma once

#include "oneregisterpage.h"

#include <QStringList>

namespace lumaro {

// The "RS485" page: baud rate, parity and stop bits of the gateway's RS485 interface. Register
// 0x50E4 (parity x 16 + stop bits, baud index); kept in RS485SETTING. Requester 328.
class Rs485PortSetting final : public OneRegisterPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 227, WriteTag = 228 };

    Rs485PortSetting(DeviceContext &context, int gateway, QObject *parent = nullptr);

    static QStringList baudTexts();
    static QStringList parityTexts();
    static QStringList stopBitTexts();
    int baud() const { return m_baud; }
    int parity() const { return m_parity; }
    int stopBits() const { return m_stop; }
    void select(int baud, int parity, int stopBits);
    uint16_t value() const override;

private:
    void show(uint16_t value) override;
    int m_baud = 0;
    int m_parity = 0;
    int m_stop = 0;
};

}  // namespace lumaro
