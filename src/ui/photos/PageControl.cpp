/*
 * Draws the page dots and keeps the current page within the count. Changing the count clamps the
 * current page again, resizes the widget to its size hint and repaints; each colour setter
 * repaints.
 */
#include "PageControl.h"

#include <QPainter>

namespace {
constexpr int kDot = 7;
constexpr int kGap = 9;
} // namespace

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageControl"));
    // Clicks pass through to the widget beneath, because the dots only show the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Clamps the old current page to the new count, so page 4 becomes page 2 when the count drops
    // to 3.
    setCurrentPage(m_current);
    resize(sizeHint());
    update();
}

void PageControl::setCurrentPage(int page)
{
    const int bounded = m_pages > 0 ? qBound(0, page, m_pages - 1) : 0;
    if (bounded == m_current)
        return;
    m_current = bounded;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize PageControl::sizeHint() const
{
    // Each dot is 7 wide with a gap of 9 and a margin of 8 on each side. Three pages give 3*7 +
    // 2*9 + 16 = 55 by 37, and zero pages give 16 by 37.
    return QSize(qMax(0, m_pages * kDot + (m_pages - 1) * kGap) + 16, 37);
}

void PageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int total = m_pages * kDot + qMax(0, m_pages - 1) * kGap;
    int x = (width() - total) / 2;
    const int y = (height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i, x += kDot + kGap) {
        painter.setBrush(i == m_current ? m_currentColor : m_color);
        painter.drawEllipse(QRect(x, y, kDot, kDot));
    }
}
