/*
 * Builds the fixed list of travelling project files once, on the first call, and returns the same
 * list on every later call.
 */
#include "travelfile.h"

#include "projectstore.h"

namespace lumaro {

const QList<TravelFile> &TravelFile::all()
{
    static const QList<TravelFile> files = [] {
        QList<TravelFile> list;
        list.append({QStringLiteral("db.ctt"), QStringLiteral("db.ctt")});
        auto add = [&list](const QString &folder, const QString &name) {
            // The working path gets its subfolder and the exchange name is the bare file name, so
            // Expand/E7.epc travels as E7.epc.
            list.append({folder + u'/' + name, name});
        };
        add(QStringLiteral("Sequence"), QStringLiteral("T0.tct"));
        for (int i = 0; i < ProjectStore::kSequenceLimit; ++i)
            add(QStringLiteral("Sequence"), QStringLiteral("S%1.tct").arg(i));
        for (int i = 0; i < ProjectStore::kExpandGroupLimit; ++i)
            add(QStringLiteral("Expand"), QStringLiteral("E%1.epc").arg(i));
        return list;
    }();
    return files;
}

}  // namespace lumaro
