#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace lumaro {

// A firmware upgrade file (".upda") read and checked: byte 0 the model byte of the device it is
// for, byte 1 unused, bytes 2 and 3 the CRC-16/MODBUS of the plain image (high byte first), then
// the image, file-scrambled (upgradescrambling.h), a whole number of 32-byte blocks. Both
// programs read upgrade files through this class, so they refuse the same files with the same
// messages; the image is held whole, unscrambled, and handed out block by block for the line.
class UpgradeFile
{
public:
    static constexpr int kHeaderBytes = 4;
    static constexpr int kBlockBytes = 32;
    // Image sizes and block offsets travel as 24-bit numbers: the largest image whose size fits.
    static constexpr qint64 kMaxImageBytes = 0xFFFFFF / kBlockBytes * kBlockBytes;
    // For fromBytes() and load(): accept a file of any model.
    static constexpr int kAnyModel = -1;

    // Why a file is refused, in the order the checks run. Several reasons share a message.
    enum class Error {
        None,
        WrongExtension,   // the name does not end in ".upda": "File error!"
        NoImage,          // four bytes or fewer, no image at all: "File error!"
        Unreadable,       // the file cannot be opened or read whole: "File read error!"
        TooLarge,         // an image too large for its size to be sent: "File read error!"
        WrongModel,       // byte 0 is not the chosen model: "Error ! File is not the device."
        BadSize,          // the image is not a whole number of blocks: "File read error!"
        BadChecksum,      // bytes 2 and 3 are not the CRC of the image: "File error!"
    };

    UpgradeFile() = default;

    // Reads and checks the file at `path` for the model byte `model` (0..255, or kAnyModel). The
    // size is checked before anything is read, so a huge file is refused without reading it.
    static UpgradeFile load(const QString &path, int model);
    // Checks the bytes of a whole file, as load() does after the name.
    static UpgradeFile fromBytes(QByteArrayView file, int model);
    // The bytes of an upgrade file of `image` for `model`; empty when the image cannot be one
    // (empty, not a whole number of blocks, or too large).
    static QByteArray make(uint8_t model, QByteArrayView image);

    // The name check: the last five characters are ".upda" (in any case, as the file picker
    // matches them).
    static bool hasUpgradeExtension(const QString &path);
    // The user's message of a refusal, translated in the context "UpgradeFile"; empty for None.
    static QString errorText(Error error);

    bool isValid() const { return m_error == Error::None; }
    Error error() const { return m_error; }
    QString errorText() const { return errorText(m_error); }

    uint8_t model() const { return m_model; }
    // The checksum stored in bytes 2 (high) and 3 (low), which is that of the image.
    uint16_t checksum() const { return m_checksum; }
    // The plain image.
    const QByteArray &image() const { return m_image; }
    int imageSize() const { return int(m_image.size()); }
    int blockCount() const { return imageSize() / kBlockBytes; }
    // The 32 image bytes at `offset` (a multiple of 32 inside the image), block-scrambled for the
    // line with the file's model byte; empty for any other offset.
    QByteArray lineBlock(int offset) const;

private:
    explicit UpgradeFile(Error error) : m_error(error) {}

    Error m_error = Error::NoImage;
    uint8_t m_model = 0;
    uint16_t m_checksum = 0;
    QByteArray m_image;
};

}  // namespace lumaro
