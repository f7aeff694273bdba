#pragma once

#include "unitparameters.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace lumaro::unitsim {

// One simulated Ethernet interface unit: it describes itself to a discovery request, applies a
// set-parameters request meant for it, and takes a firmware upgrade in the datagram form of the
// upgrade protocol, checking the model, every datagram's CRC and the image's checksum. After an
// accepted reset it restarts: the server keeps it off line for the restart time and then calls
// restart(), which brings the new firmware up (the version one higher).
class SimUnit
{
public:
    static constexpr int kAnswerSize = 48;
    static constexpr int kSetRequestSize = 45;
    static constexpr quint8 kSetFunction = 0x65;
    static constexpr quint8 kChangeMacFlag = 0x5A;

    explicit SimUnit(UnitParameters parameters);

    const UnitParameters &parameters() const { return m_p; }
    bool isSilent() const { return m_p.silent; }

    static bool isDiscovery(QByteArrayView datagram);
    QByteArray discoveryAnswer() const;

    // A set request that reached the unit, at its own address (`sentToUnit`) or at the scan
    // address. `taken` tells whether another unit (or the scan address) has an address: a unit
    // is not moved there, nor off the loopback network.
    enum class SetResult { NotForUnit, Applied, Refused };
    struct SetOutcome {
        SetResult result = SetResult::NotForUnit;
        QString event;   // what unit-sim prints
    };
    static bool isSetRequest(QByteArrayView datagram);
    SetOutcome applySet(QByteArrayView request, bool sentToUnit, const std::function<bool(Address)> &taken);

    // An upgrade datagram: the answer to send (empty for none) and what unit-sim prints.
    struct UpgradeOutcome {
        QByteArray answer;
        QString event;
        bool restart = false;   // the reset was accepted: restart now
        bool quiet = false;     // one block among many: printed only when verbose
    };
    static bool isUpgrade(QByteArrayView datagram);
    UpgradeOutcome upgrade(QByteArrayView datagram);

    // The restart after a reset: an image that passed its check becomes the running firmware.
    // Returns what unit-sim prints.
    QString restart();

    // Blocks received of the image being loaded.
    int blocksReceived() const { return m_blocksReceived; }
    bool imageChecked() const { return m_checked; }

private:
    UpgradeOutcome refuse(quint8 function, QByteArray data, const QString &event);

    UnitParameters m_p;
    // The upgrade in progress: the image's size, its bytes, which blocks arrived, the check.
    bool m_started = false;
    quint32 m_imageSize = 0;
    QByteArray m_image;
    std::vector<bool> m_received;
    int m_blocksReceived = 0;
    bool m_checked = false;
};

}  // namespace lumaro::unitsim
