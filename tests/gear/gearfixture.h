#pragma once
// Gateway 3 of a project with gear 5, 6 and 9 (5 and 9 in group 2) on the simulated line, and
// gateway 4 with gear 1, for the dimming, Tc and colour windows.

#include "devicefixture.h"
#include "dimmingtarget.h"

inline const char *const kGearDb = "[M3]\nNAME=Hall\n[M3G2]\nNAME=Lights\n"
                                   "[M3A5]\nNAME=Door\nGROUP2=TRUE\nMODEL=08\n[M3A6]\nNAME=Desk\n[M3A9]\nNAME=Wall\nGROUP2=TRUE\n"
                                   "[M4]\nNAME=Store\n[M4A1]\nNAME=Shelf\n";
inline const char *const kGearInstallation = "[M3A5]\nTYPE=8\nGROUPS=2\n[M3A6]\n[M3A9]\nGROUPS=2\n[M4A1]\n";

struct GearFixture : DeviceFixture {
    GearFixture(const char *db = kGearDb) : DeviceFixture(db, kGearInstallation) { data.rebuild(*store); }

    static lumaro::DimmingTarget target(int gateway, int code, const char *caption, const char *description = "")
    {
        return {gateway, code, QString::fromLatin1(caption), QString::fromLatin1(description)};
    }
    // The frames the link wrote, as hex without their checksums.
    QStringList sentHex() const
    {
        QStringList out;
        for (const QByteArray &f : written())
            out << QString::fromLatin1(f.left(f.size() - 2).toHex().toUpper());
        return out;
    }
};
