/*
 * The two-argument form hands threadStartsRefused to the three-argument one, which asks it before
 * touching the thread and turns a std::system_error into false.
 */
#include "core/threads.h"

#include <system_error>

namespace tk {

bool startThread(std::thread& thread, std::function<void()> body)
{
    return startThread(thread, std::move(body), &threadStartsRefused);
}

bool startThread(std::thread& thread, std::function<void()> body, bool (*refused)())
{
    if (refused && refused())
        return false;
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace tk
