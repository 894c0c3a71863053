#include "MoneyText.h"

#include <cmath>
#include <cstdio>

QString MoneyText::yuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    // The C library's "%.2f", as wholeYuan's "%.f": an exact half (0.125)
    // goes to the even neighbour (0.12), where Qt's formatter goes up.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.2f", std::fabs(amount));
    const QString text = QString::fromLatin1(digits);
    return amount < 0 && text != QLatin1String("0.00") ? QLatin1Char('-') + text : text;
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
