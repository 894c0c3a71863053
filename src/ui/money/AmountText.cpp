/*
 * Stateless text helpers that read and bound what a money field holds.
 */
#include "AmountText.h"

#include <limits>

QString AmountText::limited(const QString &text, int maxLength)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() > maxLength ? trimmed.left(maxLength) : trimmed;
}

qint64 AmountText::integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // Example: "  -42abc" skips the spaces, takes the sign, reads 42 and stops at 'a', giving -42.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - '0';
        // Checked before multiplying, so value * 10 + digit never passes the limit; an overflowing
        // negative text gives the minimum.
        if (value > (max - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : max;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
