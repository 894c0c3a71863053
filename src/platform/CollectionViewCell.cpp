/*
 * Paints a cell as its background colour (skipped while fully transparent) and adds a dark overlay
 * of alpha 30 while highlighted. The setters store the state and ask for a repaint.
 */
#include "CollectionViewCell.h"

#include <QPainter>

CollectionViewCell::CollectionViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseId(reuseIdentifier)
{
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    // Returns early on an unchanged value to spare a repaint. setSelected has no such check and
    // always repaints.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void CollectionViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void CollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_highlighted)
        p.fillRect(rect(), QColor(0, 0, 0, 30));
}
