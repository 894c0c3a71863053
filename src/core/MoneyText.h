#pragma once

#include <QString>

// The one way an amount of money reads on screen.
class MoneyText
{
public:
    // Yuan with two decimals, as the C library prints "%.2f" ("3000.00", and
    // 0.125 reads "0.12"); an amount that is not a number reads "0.00", and
    // one that rounds to zero never reads "-0.00".
    static QString yuan(double amount);
    // Whole yuan, as the C library prints "%.f" ("3000"): order amounts, which
    // the forms take in whole yuan only. Not a number reads "0", and an
    // amount that rounds to zero never reads "-0".
    static QString wholeYuan(double amount);

    MoneyText() = delete;
};
