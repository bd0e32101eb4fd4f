#include "core/threads.h"

#include <atomic>
#include <system_error>

namespace tk {

namespace {
std::atomic<bool> g_fail{false};
std::atomic<bool (*)()> g_programSwitch{nullptr};
} // namespace

bool startThread(std::thread& thread, std::function<void()> body)
{
    const auto programSwitch = g_programSwitch.load();
    if (programSwitch ? programSwitch() : g_fail.load())
        return false;
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void setThreadStartsFail(bool fail)
{
    g_fail = fail;
}

bool threadStartsFail()
{
    return g_fail;
}

void followThreadStartsFail(bool (*programSwitch)())
{
    g_programSwitch = programSwitch;
}

} // namespace tk
