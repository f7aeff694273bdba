/*
 * Defines the start-up logging category; messages below warning level are off unless logging rules
 * enable them.
 */
#include "startuplog.h"

namespace lumaro {

Q_LOGGING_CATEGORY(lcStartUp, "lumaro.startup", QtWarningMsg)

}  // namespace lumaro
