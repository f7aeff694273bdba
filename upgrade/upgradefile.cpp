/*
 * Reads, checks and builds .upda upgrade files. load() checks the name, opens the file and refuses
 * it by size before reading anything, then passes the bytes to fromBytes(). fromBytes() checks the
 * size, the model, the whole-block length and finally the CRC of the unscrambled image, in the
 * order the Error values are listed. make() works the other way: it puts the CRC of the plain
 * image into the header and appends the file-scrambled image. lineBlock() cuts one block from the
 * held plain image and block-scrambles it for sending.
 */
#include "upgradefile.h"

#include "crc16modbus.h"
#include "upgradescrambling.h"

#include <QCoreApplication>
#include <QFile>

namespace lumaro {

namespace {
// Positions in the four-byte header; make() writes byte 1 as zero and nothing here reads it back.
const QLatin1String kExtension(".upda");
constexpr int kModelByte = 0;
constexpr int kChecksumHigh = 2;
constexpr int kChecksumLow = 3;
}  // namespace

bool UpgradeFile::hasUpgradeExtension(const QString &path)
{
    return path.endsWith(kExtension, Qt::CaseInsensitive);
}

// Several refusals share one message, so a caller that needs the exact reason must look at
// error().
QString UpgradeFile::errorText(Error error)
{
    switch (error) {
    case Error::None: return QString();
    case Error::WrongExtension:
    case Error::NoImage:
    case Error::BadChecksum: return QCoreApplication::translate("UpgradeFile", "File error!");
    case Error::Unreadable:
    case Error::TooLarge:
    case Error::BadSize: return QCoreApplication::translate("UpgradeFile", "File read error!");
    case Error::WrongModel: return QCoreApplication::translate("UpgradeFile", "Error ! File is not the device.");
    }
    return QString();
}

UpgradeFile UpgradeFile::load(const QString &path, int model)
{
    if (!hasUpgradeExtension(path))
        return UpgradeFile(Error::WrongExtension);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UpgradeFile(Error::Unreadable);
    const qint64 size = file.size();
    // A file of exactly four bytes is only a header, so it counts as having no image.
    if (size <= kHeaderBytes)
        return UpgradeFile(Error::NoImage);
    // This is checked against the size the file system reports, before readAll(), so an oversized
    // file is never loaded.
    if (size - kHeaderBytes > kMaxImageBytes)
        return UpgradeFile(Error::TooLarge);
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        return UpgradeFile(Error::Unreadable);
    return fromBytes(bytes, model);
}

UpgradeFile UpgradeFile::fromBytes(QByteArrayView bytes, int model)
{
    if (bytes.size() <= kHeaderBytes)
        return UpgradeFile(Error::NoImage);
    if (bytes.size() - kHeaderBytes > kMaxImageBytes)
        return UpgradeFile(Error::TooLarge);
    const auto fileModel = uint8_t(bytes[kModelByte]);
    if (model != kAnyModel && fileModel != model)
        return UpgradeFile(Error::WrongModel);
    const QByteArrayView stored = bytes.sliced(kHeaderBytes);
    if (stored.size() % kBlockBytes != 0)
        return UpgradeFile(Error::BadSize);

    UpgradeFile file(Error::None);
    file.m_model = fileModel;
    // The high byte comes first, so header bytes 0x12, 0x34 give the checksum 0x1234.
    file.m_checksum = uint16_t(uint8_t(bytes[kChecksumHigh]) << 8 | uint8_t(bytes[kChecksumLow]));
    // File scrambling is an XOR with a fixed key stream, so scrambling the stored bytes again
    // gives the plain image, and the CRC is taken over that.
    file.m_image = scrambledUpgradeImage(stored);
    if (crc16Modbus(file.m_image) != file.m_checksum)
        return UpgradeFile(Error::BadChecksum);
    return file;
}

QByteArray UpgradeFile::make(uint8_t model, QByteArrayView image)
{
    if (image.isEmpty() || image.size() % kBlockBytes != 0 || image.size() > kMaxImageBytes)
        return QByteArray();
    const uint16_t crc = crc16Modbus(image);
    QByteArray file;
    file.reserve(kHeaderBytes + image.size());
    file.append(char(model));
    file.append(char(0));
    file.append(char(crc >> 8));
    file.append(char(crc & 0xFF));
    file.append(scrambledUpgradeImage(image));
    return file;
}

QByteArray UpgradeFile::lineBlock(int offset) const
{
    // For a 64-byte image, offsets 0 and 32 give blocks; 16 (not a multiple of 32) and 64 (past
    // the end) give an empty array.
    if (offset < 0 || offset % kBlockBytes != 0 || offset + kBlockBytes > m_image.size())
        return QByteArray();
    return scrambledUpgradeBlock(QByteArrayView(m_image).sliced(offset, kBlockBytes), m_model, uint32_t(offset));
}

}  // namespace lumaro
