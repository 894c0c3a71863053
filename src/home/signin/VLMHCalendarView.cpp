/*
 * Builds a fixed six-week calendar for one month and marks signed days on it. daysOfMonth works
 * out all 42 cells: trailing days of the previous month, the month's own days tagged with their
 * number, then days of the next month. The constructor lays out a weekday row and one checkable
 * button per cell. setSignArray and markDay find buttons by tag and check them; the checked style
 * draws the sign-in image.
 */
#include "VLMHCalendarView.h"

#include "Images.h"
#include "Theme.h"
#include "ZCCalendarTool.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Left margin for both the weekday labels and the day buttons.
constexpr int kLeft = 16;
}

QList<VLMHCalendarView::Day> VLMHCalendarView::daysOfMonth(const QDate &date)
{
    QList<Day> days;
    // An invalid date still yields 42 cells, all with title 0, tag 0 and not greyed, so the grid
    // shows "0" everywhere.
    if (!date.isValid())
        return QList<Day>(kCells);
    const int previous = ZCCalendarTool::totaldaysInMonth(ZCCalendarTool::lastMonth(date));
    const int total = ZCCalendarTool::totaldaysInMonth(date);
    // Index of the column holding the month's 1st. Example: previous month 31 days, this month 30,
    // first 3. Cells 0–2 show 29, 30 and 31 greyed, cells 3–32 show 1–30, and cell 33 shows 1 (33
    // + 1 - 30 - 3).
    const int first = ZCCalendarTool::firstWeekdayInThisMonth(date);
    days.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        if (i < first)
            days.append({previous - first + i + 1, 0, true});
        else if (i <= total + first - 1)
            days.append({i - first + 1, i - first + 1, false});
        else
            days.append({i + 1 - total - first, 0, true});
    }
    return days;
}

int VLMHCalendarView::cellSize(int screenWidth)
{
    // Width 375 gives 337 / 7 = 48. Too small a width clamps to 0 instead of going negative.
    return qMax(0, (screenWidth - 38) / 7);
}

VLMHCalendarView::VLMHCalendarView(const QDate &date, int width, QWidget *parent)
    : QWidget(parent)
    , m_month(date)
{
    setObjectName(QStringLiteral("calendarView"));
    // The height is fixed here and never follows later resizes.
    resize(width, width - 20);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::calendarBackground());
    setPalette(pal);

    const int s = cellSize(width);
    const QFont font = Theme::systemFont(14);
    auto *weekdays = new QWidget(this);
    weekdays->setGeometry(0, 0, width, s);
    const QStringList names{QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                            QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                            QStringLiteral("周六")};
    for (int i = 0; i < names.size(); ++i) {
        auto *label = new QLabel(names.at(i), weekdays);
        label->setGeometry(kLeft + i * (s + 1), 0, s, s);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @theme;")));
        m_weekdayLabels << label;
    }

    const QString marked = Images::path(QStringLiteral("home_signIn"));
    const QString style = Theme::styleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid @separator; color: black; }"
                       "QPushButton:disabled { color: @disabled; }"
                       "QPushButton:checked { border-image: url(%1); }")
            .arg(marked));
    const QList<Day> days = daysOfMonth(date);
    for (int i = 0; i < days.size(); ++i) {
        const Day &day = days.at(i);
        const int column = i % 7;
        const int row = i / 7;
        auto *button = new QPushButton(QStringLiteral("%1").arg(day.title), this);
        button->setObjectName(QStringLiteral("dayButton%1").arg(i));
        // Each step is s + 1, which leaves a 1 px gap between cells. Rows start one cell down,
        // below the weekday row.
        button->setGeometry(kLeft + column * (s + 1), row * (s + 1) + s, s, s);
        button->setFont(font);
        button->setStyleSheet(style);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The days show; they are not tapped.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        // buttonForDay matches on this property. Neighbouring months' cells carry 0.
        button->setProperty("tag", day.tag);
        // A disabled greyed cell takes the @disabled text colour.
        if (day.grey)
            button->setEnabled(false);
        m_daysArray << button;
    }
}

QPushButton *VLMHCalendarView::buttonForDay(int day) const
{
    // Only the month's own days carry a tag; 0 (and anything below 1) names none.
    if (day < 1)
        return nullptr;
    // Linear scan over the 42 buttons. Only one button can carry each day number from 1 to 31.
    for (QPushButton *button : m_daysArray) {
        if (button->property("tag").toInt() == day)
            return button;
    }
    return nullptr;
}

void VLMHCalendarView::setSignArray(const QList<int> &days)
{
    // Only checks buttons and never unchecks any. Days marked earlier stay marked even when they
    // are absent from the new list.
    m_signArray = days;
    for (int day : days)
        markDay(day);
}

void VLMHCalendarView::markDay(int day)
{
    // Numbers that match no cell of the month shown are ignored.
    if (QPushButton *button = buttonForDay(day))
        button->setChecked(true);
}
