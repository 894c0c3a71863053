/*
 * Lays out the home tab's announcement list: a fixed "公告" label and a 1-point line on the left,
 * then one tappable row per VLMHome showing its title and date. setArray rebuilds the rows each
 * time the table hands the cell a list. It removes rows beyond the new count and replaces rows of
 * the same tag. Each row sends a release inside it to tapRow, which passes the row's 1-based tag
 * to the weak delegate.
 */
#include "VLMHAdvertisementCell.h"

#include "PhoneWindow.h"
#include "Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace {
// Rows start to the right of the label (x 0 to 52) and the line (x 54). Rows are 27 high in a list
// and 44 high when there is only one.
constexpr int kRowLeft = 58;
constexpr int kRowHeight = 27;
constexpr int kSingleRowHeight = 44;
constexpr int kTitleLeft = 4;
constexpr int kTitleGap = 8;
constexpr int kDayRightMargin = 15;

// One announcement row; a tap on it reports its tag.
class AnnouncementRow : public QWidget
{
public:
    AnnouncementRow(VLMHAdvertisementCell *cell, qint64 tag)
        : QWidget(cell)
        , m_cell(cell)
        , m_tag(tag)
    {
        setProperty("tag", tag);
        setObjectName(QStringLiteral("announcement%1").arg(tag));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this row the mouse grabber, so the matching release is delivered
    // back to it.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // A press whose release lands outside the row does not count as a tap.
        if (rect().contains(event->position().toPoint()))
            m_cell->tapRow(m_tag);
    }

private:
    VLMHAdvertisementCell *m_cell;
    qint64 m_tag;
};
} // namespace

VLMHAdvertisementCell::VLMHAdvertisementCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_announceLabel = new QLabel(QStringLiteral("公告"), this);
    m_announceLabel->setObjectName(QStringLiteral("announceLabel"));
    QFont font = Theme::systemFont(20);
    m_announceLabel->setFont(font);
    m_announceLabel->setAlignment(Qt::AlignCenter);
    m_announceLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@body;")));
    m_announceLabel->setGeometry(0, 0, 52, kSingleRowHeight);

    m_lineView = new QWidget(this);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setAutoFillBackground(true);
    QPalette pal = m_lineView->palette();
    pal.setColor(QPalette::Window, Theme::separator());
    m_lineView->setPalette(pal);
    m_lineView->setGeometry(54, 0, 1, kSingleRowHeight);
}

// Example: 3 announcements give 81 and none gives 0. The cell's own label and line never drop
// below 44, as setArray shows.
qreal VLMHAdvertisementCell::heightForCount(qsizetype count)
{
    return count == 1 ? kSingleRowHeight : qreal(kRowHeight) * count;
}

QWidget *VLMHAdvertisementCell::rowView(qint64 tag) const
{
    // Linear search of the direct children by their "tag" property; the first match wins.
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (view && view->property("tag").toLongLong() == tag)
            return view;
    }
    return nullptr;
}

void VLMHAdvertisementCell::setArray(const QList<VLMHome> &array)
{
    m_array = array;
    const int screenWidth = PhoneWindow::mainScreenBounds().width();
    // A single announcement gets one 44-high row. Any other count uses 27 per row, e.g. 3 rows at
    // y 0, 27 and 54.
    const int rowHeight = array.size() == 1 ? kSingleRowHeight : kRowHeight;
    const int cellHeight = int(heightForCount(array.size()));
    // The label and the line span the whole list but stay at least 44 high, even for an empty
    // list.
    m_announceLabel->setGeometry(0, 0, 52, qMax(cellHeight, kSingleRowHeight));
    m_lineView->setGeometry(54, 0, 1, qMax(cellHeight, kSingleRowHeight));

    // Rows of a longer list this cell showed before would cover the new ones.
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        // Children without a tag, namely the label and the line, read as 0 and are kept.
        const qint64 tag = view ? view->property("tag").toLongLong() : 0;
        if (tag > array.size())
            delete view;
    }

    QFont titleFont = Theme::systemFont(13);
    QFont timeFont = Theme::systemFont(10);
    for (int i = 0; i < array.size(); ++i) {
        // A row already holding this tag is deleted and rebuilt, so no title from the previous
        // list remains.
        delete rowView(i + 1);
        auto *row = new AnnouncementRow(this, i + 1);
        row->setGeometry(kRowLeft, kRowHeight * i, screenWidth - kRowLeft, rowHeight);

        // The date ends 15 points from the screen's edge, as the values of
        // other rows do, and the headline stops 8 points short of it.
        const QString day = array.at(i).day();
        const int rowWidth = screenWidth - kRowLeft;
        // On a 375-wide screen the row is 317 wide. A date 60 wide then starts at 242, so the
        // title gets min(250, 230) = 230.
        const int dayLeft = rowWidth - kDayRightMargin - QFontMetrics(timeFont).horizontalAdvance(day);
        auto *title = new QLabel(array.at(i).title, row);
        title->setObjectName(QStringLiteral("announcementTitle"));
        title->setFont(titleFont);
        title->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@body;")));
        title->setGeometry(kTitleLeft, 0, qMin(screenWidth - 125, dayLeft - kTitleGap - kTitleLeft), rowHeight);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);

        auto *time = new QLabel(day, row);
        time->setObjectName(QStringLiteral("announcementTime"));
        time->setFont(timeFont);
        time->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@secondary;")));
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The date label is a fixed 120 wide and right-aligned, so its text ends 15 short of the
        // row's right edge whatever its length.
        time->setGeometry(rowWidth - kDayRightMargin - 120, 0, 120, rowHeight);
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->show();
    }
}

void VLMHAdvertisementCell::tapRow(qint64 tag)
{
    // Nothing happens when no delegate is set or the delegate has gone.
    if (VLMHAdvertisementCellDelegate *d = m_delegate.get())
        d->webView(this, tag);
}
