#pragma once

class QLineEdit;

// Lets an amount or phone field take ASCII digits only, typed or pasted, so
// "abc" or "1x5" can never be read as a number. A phone's digit keyboard does
// this by itself; on a desktop keyboard the field must.
class QXDigitsOnly
{
public:
    static void apply(QLineEdit *field);

    QXDigitsOnly() = delete;
};
