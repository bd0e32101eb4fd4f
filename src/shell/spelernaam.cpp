/*
 * Keeps the player's name for the whole program and derives it from the typed text.
 */
#include "shell/spelernaam.h"

namespace kk {

QString& SpelerNaam()
{
    static QString naam;
    return naam;
}

QString spelerNaamOf(const QString& typed)
{
    // Only a text without characters gets the default; a single space counts as a name.
    return typed.isEmpty() ? QStringLiteral("vriendje") : typed.normalized(QString::NormalizationForm_C);
}

} // namespace kk
