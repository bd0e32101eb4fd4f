#include "shell/spelernaam.h"

namespace kk {
QString& SpelerNaam()
{
    static QString name;
    return name;
}
} // namespace kk
