#include "support/threadswitch.h"

#include "core/threads.h"

#include <atomic>

namespace {
// Read by whichever thread starts one (the audio module's loader, its closing thread).
std::atomic<bool> g_fail{false};
} // namespace

void kktest::setThreadStartsFail(bool fail)
{
    g_fail = fail;
}

bool tk::threadStartsRefused()
{
    return g_fail;
}
