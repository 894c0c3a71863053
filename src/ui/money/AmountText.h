#pragma once

#include <QString>

// The amount typed into a money field.
class AmountText
{
public:
    // The field's text trimmed of white space and line breaks and cut to
    // `maxLength` characters when it is longer than that.
    static QString limited(const QString &text, int maxLength);
    // The integer value of a text: leading white space skipped, an optional
    // sign, then the digits up to the first other character; 0 when there are
    // none, and the largest value of its sign when the digits overflow.
    static qint64 integerValue(const QString &text);

    AmountText() = delete;
};
