/*
 * Draws one table row: a background fill, a grey fill while selected or highlighted, and an
 * optional one-pixel separator along the bottom edge. Each setter stores its value and schedules a
 * repaint; the boolean setters return early when nothing changes.
 */
#include "TableViewCell.h"

#include <QPainter>

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseId(reuseIdentifier)
{
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    // No early return here, so setting the same style still repaints.
    update();
}

void TableViewCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::setSeparatorVisible(bool visible)
{
    if (m_separator == visible)
        return;
    m_separator = visible;
    update();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = m_background;
    // A SelectionStyle of None keeps the normal background even when the row is selected or
    // highlighted.
    if (m_selectionStyle != SelectionStyle::None && (m_selected || m_highlighted))
        fill = QColor(217, 217, 217);
    // A fully transparent fill is skipped, so whatever lies behind the cell shows through.
    if (fill.alpha() > 0)
        p.fillRect(rect(), fill);
    // With width 375 and inset 15, the line covers x 15 to 374 on the last pixel row.
    if (m_separator)
        p.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1),
                   QColor(200, 199, 204));
}
