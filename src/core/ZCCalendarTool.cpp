/*
 * Thin calendar helpers over QDate for a month grid: the parts of a date, the first weekday and
 * the length of a month, and stepping one month back or forward.
 */
#include "ZCCalendarTool.h"

int ZCCalendarTool::day(const QDate &date)
{
    return date.day();
}

int ZCCalendarTool::stringDay(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // A text in the right shape but naming a day past the month's end is not a valid date, so it
    // gives 0.
    return date.isValid() ? date.day() : 0;
}

int ZCCalendarTool::month(const QDate &date)
{
    return date.month();
}

int ZCCalendarTool::year(const QDate &date)
{
    return date.year();
}

int ZCCalendarTool::firstWeekdayInThisMonth(const QDate &date)
{
    // An invalid date answers 0. Otherwise, dayOfWeek gives 1 for Monday through 7 for Sunday, and
    // taking it modulo 7 turns Sunday's 7 into 0 while Monday to Saturday stay 1 to 6.
    if (!date.isValid())
        return 0;
    // dayOfWeek() is 1 Monday .. 7 Sunday.
    return QDate(date.year(), date.month(), 1).dayOfWeek() % 7;
}

int ZCCalendarTool::totaldaysInMonth(const QDate &date)
{
    return date.isValid() ? date.daysInMonth() : 0;
}

QDate ZCCalendarTool::lastMonth(const QDate &date)
{
    // addMonths clamps the day: a 31st stepped back into a 30-day month becomes the 30th.
    return date.addMonths(-1);
}

QDate ZCCalendarTool::nextMonth(const QDate &date)
{
    return date.addMonths(1);
}
