#pragma once

#include <QDate>
#include <QString>

// Calendar arithmetic of the sign-in calendar (Gregorian calendar).
class ZCCalendarTool
{
public:
    static int day(const QDate &date);
    // The day of the month of a "yyyy-MM-dd" text; 0 when the text is no such date.
    static int stringDay(const QString &text);
    static int month(const QDate &date);
    static int year(const QDate &date);
    // Weekday of the first day of the date's month, 0 Sunday to 6 Saturday.
    static int firstWeekdayInThisMonth(const QDate &date);
    static int totaldaysInMonth(const QDate &date);
    // The same day one month earlier / later, clamped to the month's last day.
    static QDate lastMonth(const QDate &date);
    static QDate nextMonth(const QDate &date);

    ZCCalendarTool() = delete;
};
