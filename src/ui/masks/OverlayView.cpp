/*
 * A removal flag, set on removal and cleared by any show event, masks the parent widget.
 */
#include "OverlayView.h"

void OverlayView::removeFromSuperview()
{
    m_removed = true;
    hide();
}

QWidget *OverlayView::superview() const
{
    return m_removed ? nullptr : parentWidget();
}

void OverlayView::showEvent(QShowEvent *event)
{
    m_removed = false;
    QWidget::showEvent(event);
}
