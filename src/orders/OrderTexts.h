#pragma once

#include <QString>

// Text pieces that the order rows share.
class OrderTexts
{
public:
    // The first 16 characters of a "yyyy-MM-dd HH:mm:ss" time (date and minutes);
    // a shorter text as it is, an absent one as the empty text.
    static QString minutesOf(const QString &time);

    OrderTexts() = delete;
};
