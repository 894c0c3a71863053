#include "MoneyText.h"

#include <cmath>
#include <cstdio>

QString MoneyText::yuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    const QString digits = QString::number(std::fabs(amount), 'f', 2);
    return amount < 0 && digits != QLatin1String("0.00") ? QLatin1Char('-') + digits : digits;
}

QString MoneyText::wholeYuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    // The C library's own "%.f", so a half rounds exactly as the format does
    // (to the even neighbour), which Qt's formatter does not.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.f", std::fabs(amount));
    const QString text = QString::fromLatin1(digits);
    return amount < 0 && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}
