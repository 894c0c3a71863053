#pragma once

#include <QString>

class QLineEdit;

// Lets an amount or phone field take ASCII digits only, typed or pasted (a
// paste keeps its digits), so "abc" or "1x5" can never be read as a number. A phone's digit keyboard does
// this by itself; on a desktop keyboard the field must.
class DigitsOnly
{
public:
    // `alsoAllowed`: further characters the field writes itself, such as the
    // dashes that group a card number.
    static void apply(QLineEdit *field, const QString &alsoAllowed = QString());
    // The field takes any text again (a reused cell that shows another row).
    static void remove(QLineEdit *field);

    DigitsOnly() = delete;
};
