#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace lumaro {

// A byte-string key for QHash whose hash is our own. qHash of a QByteArrayView takes a fast path
// on some CPUs only and costs twenty times more on others; the project's indexes hash every key
// and section name of a file, so their speed must not depend on the machine. The view does not
// own its bytes: whoever inserts one keeps the bytes alive for as long as the entry lives.
struct ByteKey
{
    QByteArrayView bytes;

    ByteKey() = default;
    ByteKey(QByteArrayView b) : bytes(b) {}  // NOLINT: implicit, a key is its bytes

    friend bool operator==(ByteKey a, ByteKey b) noexcept
    {
        return a.bytes.size() == b.bytes.size() && a.bytes == b.bytes;
    }
};

// 64-bit FNV-1a, started from the table's seed. The keys are short names (M16A63, GROUP15),
// for which a byte-wise hash is as fast as any and spreads well enough for QHash.
inline size_t byteHash(QByteArrayView bytes, size_t seed = 0) noexcept
{
    std::uint64_t h = 14695981039346656037ULL ^ std::uint64_t(seed);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return size_t(h ^ (h >> 32));
}

inline size_t qHash(ByteKey key, size_t seed = 0) noexcept
{
    return byteHash(key.bytes, seed);
}

}  // namespace lumaro
