/*
 * Paints a collection item: its background colour unless it is fully transparent, then a faint
 * dark overlay while highlighted.
 */
#include "CollectionViewCell.h"

#include <QPainter>

CollectionViewCell::CollectionViewCell(const QString &reuseIdentifier, QWidget *parent)
    : ReusableCell(reuseIdentifier, Qt::transparent, parent)
{
}

void CollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (backgroundColor().alpha() > 0)
        p.fillRect(rect(), backgroundColor());
    if (isHighlighted())
        p.fillRect(rect(), QColor(0, 0, 0, 30));
}
