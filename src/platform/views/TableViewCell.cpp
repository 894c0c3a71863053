/*
 * Paints a table row: the cell's background colour, or a fixed grey while selected or highlighted
 * unless the selection style is None, and optionally a one-pixel separator.
 */
#include "TableViewCell.h"

#include <QPainter>

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : ReusableCell(reuseIdentifier, Qt::white, parent)
{
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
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
    QColor fill = backgroundColor();
    if (m_selectionStyle != SelectionStyle::None && (isSelected() || isHighlighted()))
        fill = QColor(217, 217, 217);
    if (fill.alpha() > 0)
        p.fillRect(rect(), fill);
    if (m_separator)
        p.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1), QColor(200, 199, 204));
}
