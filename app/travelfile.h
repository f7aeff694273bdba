#pragma once

#include <QList>
#include <QString>

namespace lumaro {

// One file that moves with a project between PCs: where it lives in the working folder
// (db.ctt, Sequence/T0.tct, Expand/E7.epc) and its name in the exchange folder, where every file
// lies side by side.
struct TravelFile
{
    QString workingPath;   // relative to the working folder, '/' separated
    QString exchangeName;

    // db.ctt, then the timing table T0, the sequences S0..S67 and the extended groups E0..E255,
    // in the order they are copied.
    static const QList<TravelFile> &all();
};

}  // namespace lumaro
