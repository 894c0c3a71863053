/*
 * Cuts a time text to date and minutes, or empty when null.
 */
#include "OrderTexts.h"

QString OrderTexts::minutesOf(const QString &time)
{
    if (time.isNull())
        return QStringLiteral("");
    return time.left(16);
}
