/*
 * Stores the state list rows and grid items share and repaints only when a flag actually changes;
 * the background setter always repaints, and drawing that state is left to each cell kind.
 */
#include "ReusableCell.h"

ReusableCell::ReusableCell(const QString &reuseIdentifier, const QColor &background, QWidget *parent)
    : QWidget(parent)
    , m_reuseId(reuseIdentifier)
    , m_background(background)
{
}

void ReusableCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ReusableCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void ReusableCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}
