#pragma once

#include <QLoggingCategory>

namespace lumaro {

// The phases of the start-up and the end, for diagnostics and the end-to-end tests; off unless
// QT_LOGGING_RULES="lumaro.startup.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartUp)

}  // namespace lumaro
