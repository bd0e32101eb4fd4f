/*
 * Defines the category under the name that logging rules match.
 */
#include "core/logging.h"

Q_LOGGING_CATEGORY(lcKaartenklim, "kaartenklim")
