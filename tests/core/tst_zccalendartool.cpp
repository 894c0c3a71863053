/*
 * Table-driven Qt tests that check ZCCalendarTool's month arithmetic and StringDate's relative
 * date text against fixed dates. Each data function feeds rows to the test of the same name. That
 * test fetches the columns and compares the tool's answer with the row's value. The relative-date
 * test passes a fixed now, so its results never depend on the clock.
 */
#include "StringDate.h"
#include "ZCCalendarTool.h"

#include <QtTest>

class TestZCCalendarTool : public QObject
{
    Q_OBJECT

private slots:
    void monthFacts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("days");
        // last and next are the same day one month back and one month forward, clamped to the
        // target month's length: March 31 steps back to February 28, and January 31 steps forward
        // to February 28. The expected first weekday counts Sunday as 0, so March 2026 gives 0,
        // December 2 and February 2024 gives 4.
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("next");
        // 2026-03-01 is a Sunday, 2026-12-01 a Tuesday, 2024-02-01 a Thursday.
        QTest::newRow("march 31") << QDate(2026, 3, 31) << 0 << 31 << QDate(2026, 2, 28) << QDate(2026, 4, 30);
        QTest::newRow("december") << QDate(2026, 12, 14) << 2 << 31 << QDate(2026, 11, 14) << QDate(2027, 1, 14);
        QTest::newRow("leap february") << QDate(2024, 2, 29) << 4 << 29 << QDate(2024, 1, 29) << QDate(2024, 3, 29);
        QTest::newRow("january back a year")
            << QDate(2026, 1, 31) << 4 << 31 << QDate(2025, 12, 31) << QDate(2026, 2, 28);
    }
    void monthFacts()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstWeekday);
        QFETCH(int, days);
        QFETCH(QDate, last);
        QFETCH(QDate, next);
        QCOMPARE(ZCCalendarTool::firstWeekdayInThisMonth(date), firstWeekday);
        QCOMPARE(ZCCalendarTool::totaldaysInMonth(date), days);
        QCOMPARE(ZCCalendarTool::lastMonth(date), last);
        QCOMPARE(ZCCalendarTool::nextMonth(date), next);
        QCOMPARE(ZCCalendarTool::day(date), date.day());
        QCOMPARE(ZCCalendarTool::month(date), date.month());
        QCOMPARE(ZCCalendarTool::year(date), date.year());
    }

    void stringDay()
    {
        QCOMPARE(ZCCalendarTool::stringDay("2026-12-07"), 7);
        // An impossible date and a string that is no date both give 0, and an invalid QDate also
        // gives 0 as its first weekday.
        QCOMPARE(ZCCalendarTool::stringDay("2026-02-30"), 0);
        QCOMPARE(ZCCalendarTool::stringDay("yesterday"), 0);
        QCOMPARE(ZCCalendarTool::firstWeekdayInThisMonth(QDate()), 0);
    }

    void relativeDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // now: 2026-03-02 10:00 local time
        QTest::newRow("today") << "2026-03-02 08:05:09"
                               << "今天 08:05";
        // With now at 2026-03-02, a time on March 1 is yesterday even though it falls in another
        // month. February 28 is two days back, and February 2 is 28 days back because February
        // 2026 has 28 days.
        QTest::newRow("yesterday across month end") << "2026-03-01 23:59:00"
                                                    << "昨天 23:59";
        QTest::newRow("day before across month end") << "2026-02-28 12:00:00"
                                                     << "2天前";
        QTest::newRow("same day of another month") << "2026-02-02 09:00:00"
                                                   << "28天前";
        QTest::newRow("another year") << "2025-12-31 23:00:00"
                                      << "2025-12-31 23:00:00";
        // A later time today still reads as today. A day after now, a day in an earlier year and
        // text that is not a time all come back unchanged.
        QTest::newRow("later today") << "2026-03-02 22:00:00"
                                     << "今天 22:00";
        QTest::newRow("future day") << "2026-03-05 09:00:00"
                                    << "2026-03-05 09:00:00";
        QTest::newRow("not a time") << "soon"
                                    << "soon";
    }
    void relativeDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
        QCOMPARE(StringDate::formatDateString(text, now), expected);
    }
};

// GUI-less main, since these checks create no widgets.
QTEST_GUILESS_MAIN(TestZCCalendarTool)
#include "tst_zccalendartool.moc"
