#pragma once
// What Lumaro and a running Tessaro agree on, and nothing else: the local socket a running
// Tessaro listens on, the lines it understands there, and the program's file name. Header only,
// so that Lumaro can include it without linking anything of Tessaro.

#include <QByteArray>
#include <QString>

namespace tessaro::channel {

// One Tessaro per user: the name carries the user so that two people on one machine do not raise
// each other's window.
inline QString serverName()
{
    return QStringLiteral("tessaro-") + qEnvironmentVariable("USER", QStringLiteral("user"));
}

inline QString programName()
{
    return QStringLiteral("tessaro");
}

// Each command is one line ended by '\n'.
inline constexpr char kRaise[] = "raise";
inline constexpr char kClose[] = "close";

}  // namespace tessaro::channel
