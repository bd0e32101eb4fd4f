// For kk-nothreads, the program on a system that refuses every thread of ours: its answer is
// linked instead of the library's (see core/threads.h).
#include "core/threads.h"

bool tk::threadStartsRefused()
{
    return true;
}
