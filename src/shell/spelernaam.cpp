#include "shell/spelernaam.h"

namespace kk {

QString& SpelerNaam()
{
    static QString naam;
    return naam;
}

} // namespace kk
