#pragma once
// The tests' switch for tk::startThread: while on, every start is refused as when the system
// refuses one. Linked into a test, it is that test's tk::threadStartsRefused (see core/threads.h);
// the released program has none of it.
namespace kktest {

void setThreadStartsFail(bool fail);

} // namespace kktest
