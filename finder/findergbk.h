#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tessaro {

// Text in GBK (code page 936), as the settings files and the units' network names hold it. Where
// the GBK codec is missing (a Qt built without ICU), bytes map one to one to Latin-1, so that a
// name read from a unit goes back to it unchanged.
QString fromGbk(QByteArrayView bytes);
QByteArray toGbk(QStringView text);

// At most `maxBytes` bytes of GBK text, cut before a character that would not fit whole.
QByteArray toGbkField(QStringView text, int maxBytes);

}  // namespace tessaro
