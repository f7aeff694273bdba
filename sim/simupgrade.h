#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumaro::sim {

// A gateway's side of a firmware upgrade over the RS485 line (functions 0x70..0x73): it takes the
// size of a new image for its own model, the image in 32-byte blocks, each block-scrambled with
// the block key of its offset, then the size and CRC-16/MODBUS of the whole image to check it,
// and at last the order to restart into it. SimGateway hands it the four requests and carries out
// the restart.
//
// Frames (after the address; each request is function, byte count, data):
//   start  70 04 model n2 n1 n0          -> 70 01 59 ("Y"); an image for another model, of no
//          block or of more than kMaxImageBytes is refused with the exception answer F0 03
//   block  71 23 o2 o1 o0 + 32 bytes     -> 71 04 59 o2 o1 o0; "N" (4E) instead of "Y" for a block
//          outside the image or before a start. A block may come again (a lost answer).
//   check  72 05 n2 n1 n0 crcH crcL      -> 72 01 59 when every block of an image of that size
//          has arrived and its CRC-16/MODBUS is the one sent; else 72 01 4E
//   reset  73 00                         -> 73 01 59 after a successful check, and the gateway
//          restarts into the new image (silent for kRestartMs); else 73 01 4E
// A request whose byte count disagrees with its length is refused with exception code 3.
//
// The firmware version of the new image: an image that begins with the ASCII text "VER=" and one
// to three decimal digits (1..255), such as "VER=17", carries its version; any other image counts
// the gateway's version up by one (255 is followed by 1).
class SimUpgrade
{
public:
    // What the gateway's flash holds for a new image.
    static constexpr int kMaxImageBytes = 1024 * 1024;
    static constexpr int kBlockBytes = 32;
    static constexpr int kRestartMs = 3000;

    struct Outcome {
        // Function and data of the answer (without address and checksum), or the exception code.
        QByteArray answer;
        uint8_t exception = 0;
        // The gateway restarts into the new image with this firmware version.
        std::optional<uint8_t> restartVersion;
    };

    // One upgrade request, checksum included, to a gateway of `model` running `version`.
    Outcome handle(QByteArrayView request, uint8_t model, uint8_t version);

    bool isReceiving() const { return m_size > 0; }
    int imageSize() const { return m_size; }
    int blocksReceived() const { return m_blocksReceived; }
    bool isChecked() const { return m_checked; }
    // The image received so far, unscrambled.
    const QByteArray &image() const { return m_image; }

    // The version an image gives a gateway that runs `current` (see above).
    static uint8_t versionOf(QByteArrayView image, uint8_t current);

private:
    Outcome start(QByteArrayView data, uint8_t model);
    Outcome block(QByteArrayView data);
    Outcome check(QByteArrayView data);
    Outcome reset(uint8_t version);
    void forget();

    int m_size = 0;
    uint8_t m_model = 0;
    QByteArray m_image;
    std::vector<bool> m_received;
    int m_blocksReceived = 0;
    bool m_checked = false;
};

}  // namespace lumaro::sim
