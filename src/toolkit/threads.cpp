/*
 * Starts threads and reports a refused start as false; the test switch is read anew at each start.
 */
#include "toolkit/threads.h"

#include <QByteArray>
#include <QtGlobal>

#include <system_error>

namespace tk {

namespace {
constexpr char kFailVariable[] = "KK_THREAD_STARTS_FAIL";
}

bool startThread(std::thread& thread, std::function<void()> body)
{
    if (qEnvironmentVariableIntValue(kFailVariable) == 1)
        return false;
    try {
        // A throwing constructor leaves `thread` unassigned, but `body` has been moved from.
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void setThreadStartsFail(bool fail)
{
    qputenv(kFailVariable, fail ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

} // namespace tk
