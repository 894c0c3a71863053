#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

// The sign-in calendar: a weekday row and six weeks of day buttons for the
// month of a given date, the neighbouring months' days greyed out. Days are
// marked (selected) by their number in the month shown.
class VLMHCalendarView : public QWidget
{
    Q_OBJECT
public:
    // One cell of the grid: the number it shows, its tag (the day of the
    // month shown, 0 for a neighbouring month's day) and whether it is greyed.
    struct Day
    {
        int title = 0;
        int tag = 0;
        bool grey = false;
        bool operator==(const Day &other) const = default;
    };
    static constexpr int kCells = 42;

    // The 42 cells for the month of `date`, Sunday first.
    static QList<Day> daysOfMonth(const QDate &date);
    // Cell size for a screen width: the whole part of (width - 38) / 7.
    static int cellSize(int screenWidth);

    // Built once for the month of `date`, `width` wide and (width - 20) high.
    VLMHCalendarView(const QDate &date, int width, QWidget *parent = nullptr);

    QDate month() const { return m_month; }
    // Selects the buttons of these days of the month shown; numbers that
    // name no day of it mark nothing.
    void setSignArray(const QList<int> &days);
    QList<int> signArray() const { return m_signArray; }
    // Marks one more day (after a sign-in).
    void markDay(int day);

    const QList<QPushButton *> &daysArray() const { return m_daysArray; }
    // The button of a day of the month shown, or null.
    QPushButton *buttonForDay(int day) const;
    QList<QLabel *> weekdayLabels() const { return m_weekdayLabels; }

private:
    QDate m_month;
    QList<QPushButton *> m_daysArray;
    QList<QLabel *> m_weekdayLabels;
    QList<int> m_signArray;
};
