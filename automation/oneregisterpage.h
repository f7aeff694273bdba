#pragma once

#include "gatewaypage.h"

namespace lumaro {

// A gateway page whose settings are one register of the gateway, kept under one key of its
// project section: "Read" reads the register, stores and shows its value; "Setting" writes the
// page's value and stores it once the gateway has taken it.
class OneRegisterPage : public GatewayPage
{
    Q_OBJECT
public:
    struct Register {
        uint16_t number;
        const char *key;
        int readTag;
        int writeTag;
        const char *readText;    // log texts, translated in the property window's context
        const char *writeText;
    };

    OneRegisterPage(DeviceContext &context, int gateway, int requesterId, const Register &reg,
                    QObject *parent = nullptr);

    // The register value of the page's selection.
    virtual uint16_t value() const = 0;

    void read();
    void setting();
    void onAnswer(int tag, const Frame &answer) override;

protected:
    // Shows the value the project keeps (an absent key reads as 0).
    void showStored();
    // Shows a register value in the page's selection.
    virtual void show(uint16_t value) = 0;

private:
    const Register m_reg;
    uint16_t m_written = 0;
};

}  // namespace lumaro
