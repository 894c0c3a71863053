#include "VLMOrderTexts.h"

QString VLMOrderTexts::minutesOf(const QString &time)
{
    if (time.isNull())
        return QStringLiteral("");
    return time.left(16);
}
