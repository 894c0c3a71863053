/*
 * An overlay that can be marked removed without losing its parent: it is hidden, and superview()
 * reports null until it is shown again.
 */
#include "QXOverlayView.h"

void QXOverlayView::removeFromSuperview()
{
    m_removed = true;
    hide();
}

QWidget *QXOverlayView::superview() const
{
    return m_removed ? nullptr : parentWidget();
}

void QXOverlayView::showEvent(QShowEvent *event)
{
    m_removed = false;
    QWidget::showEvent(event);
}
