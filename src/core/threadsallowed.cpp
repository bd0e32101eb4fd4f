// The released program's answer: no start is refused. Alone in its file, so that the static
// library's copy is linked only into a program that has no answer of its own (see threads.h).
#include "core/threads.h"

namespace tk {

bool threadStartsRefused()
{
    return false;
}

} // namespace tk
