#include "VLMOrderTexts.h"

#include <cmath>

QString VLMOrderTexts::minutesOf(const QString &time)
{
    if (time.isNull())
        return QStringLiteral("");
    return time.left(16);
}

QString VLMOrderTexts::wholeYuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    return QString::asprintf("%.f", amount);
}

QString VLMOrderTexts::yuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    return QString::number(amount, 'f', 2);
}
