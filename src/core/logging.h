#pragma once
// The program's one logging category. Failures the child must not see (no sound, a score file
// that could not be written) leave one line here, on stderr, for whoever looks into them;
// QT_LOGGING_RULES="kaartenklim.warning=false" silences it.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcKaartenklim)
