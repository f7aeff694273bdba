/*
 * Converts between QString and GBK bytes, and takes Latin-1 instead when the text is pure ASCII or
 * no GBK codec exists. toGbkField builds a length-limited field by encoding one character at a
 * time.
 */
#include "findergbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tessaro {

namespace {

constexpr const char *kGbkName = "GBK";

bool gbkAvailable()
{
    // The codec lookup runs once per run; the static keeps its first result.
    static const bool available = QStringDecoder(kGbkName).isValid();
    return available;
}

}  // namespace

QString fromGbk(QByteArrayView bytes)
{
    // Pure ASCII bytes read the same in GBK and Latin-1, so the codec is skipped.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; });
    if (ascii || !gbkAvailable())
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(kGbkName, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray toGbk(QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii || !gbkAvailable())
        return text.toLatin1();
    QStringEncoder encoder(kGbkName, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QByteArray toGbkField(QStringView text, int maxBytes)
{
    QByteArray out;
    // Character by character (a surrogate pair is one character), so that none is cut in half.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray piece = toGbk(text.mid(i, length));
        // With maxBytes 4, "ab" and one two-byte GBK character fill the field exactly; the loop
        // stops at the first piece that overflows, so every later character is dropped too.
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        i += length;
    }
    return out;
}

}  // namespace tessaro
