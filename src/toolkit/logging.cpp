/*
 * Defines the logging category that the header declares for its users.
 */
#include "toolkit/logging.h"

Q_LOGGING_CATEGORY(lcKaartenklim, "kaartenklim")
