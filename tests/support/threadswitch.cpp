#include "support/threadswitch.h"

#include "core/threads.h"

#include <atomic>

namespace {
// Set by the test, read on whichever thread starts another.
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
