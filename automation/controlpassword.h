#pragma once

#include "gatewaypage.h"

namespace lumaro {

// The "ControlPassword" page: changes the gateway's six-character control password. The
// gateway's current password is read first and must equal the old one typed, letter case
// included; 200 ms later the new one is written (0x4CE6, three registers), and the gateway then
// restarts its connection. Requester 376.
class ControlPassword final : public GatewayPage
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 19685, WriteTag = 19686 };
    static constexpr int kLength = 6;

    ControlPassword(DeviceContext &context, int gateway, QObject *parent = nullptr);

    QString oldPassword() const { return m_old; }
    QString newPassword() const { return m_new; }
    void setOldPassword(const QString &text);
    // Keeps at most six characters: a seventh is dropped.
    void setNewPassword(const QString &text);

    // Reads the current password into the old-password field.
    void readCurrent();
    void setting();
    void onAnswer(int tag, const Frame &answer) override;

private:
    enum class Purpose { Show, Check };
    void step() override;

    QString m_old;
    QString m_new;
    QByteArray m_writing;
    Purpose m_purpose = Purpose::Show;
};

}  // namespace lumaro
