#pragma once

#include <QDateTime>
#include <QString>

// Relative date texts for times the service sends as "yyyy-MM-dd HH:mm:ss" (local time).
class StringDate
{
public:
    // "今天 HH:mm" for today, "昨天 HH:mm" for the day before, "N天前" for earlier days
    // of this year (N the real number of days), the full "yyyy-MM-dd HH:mm:ss" for
    // another year and for times after today. A text that is no such time comes back
    // unchanged.
    static QString formatDateString(const QString &text);
    static QString formatDateString(const QString &text, const QDateTime &now);
};
