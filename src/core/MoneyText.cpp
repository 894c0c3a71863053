#include "MoneyText.h"

#include <cmath>

QString MoneyText::yuan(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    const QString digits = QString::number(std::fabs(amount), 'f', 2);
    return amount < 0 && digits != QLatin1String("0.00") ? QLatin1Char('-') + digits : digits;
}
