// Arbitrary bytes as an upgrade file, and as an image packed into one. A file is either refused
// for the first reason its checks find, or read whole: then it is exactly what packing its image
// gives (byte 1 aside, which nobody reads), and every block it hands out for the line unscrambles
// to its image.
#include "crc16modbus.h"
#include "fuzzdefaults.h"
#include "upgradefile.h"
#include "upgradescrambling.h"

#include <cstdint>

using lumaro::UpgradeFile;

namespace {

void checkRead(const UpgradeFile &file, QByteArrayView bytes, int model)
{
    using E = UpgradeFile::Error;
    const qsizetype n = bytes.size() - UpgradeFile::kHeaderBytes;
    if (n <= 0) {
        REQUIRE(file.error() == E::NoImage);
        return;
    }
    if (model != UpgradeFile::kAnyModel && uint8_t(bytes[0]) != model) {
        REQUIRE(file.error() == E::WrongModel);
        return;
    }
    if (n % UpgradeFile::kBlockBytes != 0) {
        REQUIRE(file.error() == E::BadSize);
        return;
    }
    if (!file.isValid()) {
        REQUIRE(file.error() == E::BadChecksum);
        REQUIRE(!file.errorText().isEmpty());
        return;
    }
    REQUIRE(file.errorText().isEmpty());
    REQUIRE(file.imageSize() == n);
    REQUIRE(file.model() == uint8_t(bytes[0]));
    REQUIRE(file.checksum() == lumaro::crc16Modbus(file.image()));
    QByteArray again = UpgradeFile::make(file.model(), file.image());
    again[1] = bytes[1];
    REQUIRE(again == bytes.toByteArray());
    for (int offset = 0; offset < file.imageSize(); offset += UpgradeFile::kBlockBytes) {
        const QByteArray block = file.lineBlock(offset);
        REQUIRE(block.size() == UpgradeFile::kBlockBytes);
        REQUIRE(lumaro::scrambledUpgradeBlock(block, file.model(), uint32_t(offset))
                == file.image().mid(offset, UpgradeFile::kBlockBytes));
    }
    REQUIRE(file.lineBlock(file.imageSize()).isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    defaultMaxLen(argc, argv, "-max_len=1024");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // As a file: for any model, for its own and for another.
    checkRead(UpgradeFile::fromBytes(bytes, UpgradeFile::kAnyModel), bytes, UpgradeFile::kAnyModel);
    if (size > 0) {
        checkRead(UpgradeFile::fromBytes(bytes, data[0]), bytes, data[0]);
        checkRead(UpgradeFile::fromBytes(bytes, data[0] ^ 0x01), bytes, data[0] ^ 0x01);
    }

    // As an image: packed (cut to whole blocks) for the model in its first byte, it reads back.
    if (size >= 1 + UpgradeFile::kBlockBytes) {
        const QByteArrayView image = bytes.sliced(1, (qsizetype(size) - 1) / UpgradeFile::kBlockBytes * UpgradeFile::kBlockBytes);
        const QByteArray packed = UpgradeFile::make(data[0], image);
        const UpgradeFile file = UpgradeFile::fromBytes(packed, data[0]);
        REQUIRE(file.isValid());
        REQUIRE(file.image() == image.toByteArray());
        checkRead(file, packed, data[0]);
    }
    return 0;
}
