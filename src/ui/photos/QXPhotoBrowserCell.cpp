/*
 * Handles one page's zoom and pointer input by hand. The scroll area fills the cell, and the image
 * view sits at contentFrame, which is recomputed from m_zoomScale and m_contentOffset after each
 * change, with clampOffset run first. A press becomes a drag after 8 pixels of movement, a double
 * tap, or a single tap delayed by kDoubleTapWaitMs; a tap generation counter cancels stale delayed
 * taps. Zoom ends are posted through the notification centre with the page number.
 */
#include "QXPhotoBrowserCell.h"

#include "Dispatch.h"
#include "ImageView.h"
#include "NotificationCenter.h"
#include "QXPhotoBrowser.h"

#include <QMouseEvent>
#include <QtGui/qevent.h>
#include <QtMath>
#include <QWheelEvent>

namespace {
// Beyond this a press is a drag, not a tap.
constexpr qreal kTapSlop = 8;
} // namespace

QXPhotoBrowserCell::QXPhotoBrowserCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QXPhotoBrowserCell"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setupView();
}

void QXPhotoBrowserCell::setupView()
{
    m_scrollView = new QWidget(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    // Both children let mouse events through, so the cell itself gets every press, move and
    // release.
    m_scrollView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new ImageView(m_scrollView);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QXPhotoBrowserCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    // The offset is clamped to the new size before the image is placed.
    clampOffset();
    layoutImage();
}

QRectF QXPhotoBrowserCell::contentFrame() const
{
    // A 375x667 page at scale 2 gives content of 750x1334, drawn at (−offset.x, −offset.y). At
    // scale 0.5 the content is 187.5x333.5, centred at (93.75, 166.75).
    const QSizeF bounds = m_scrollView->size();
    const QSizeF content = bounds * m_zoomScale;
    // While smaller than the page the photo stays centred; larger, it scrolls.
    const qreal x = content.width() < bounds.width() ? (bounds.width() - content.width()) * 0.5 : -m_contentOffset.x();
    const qreal y =
        content.height() < bounds.height() ? (bounds.height() - content.height()) * 0.5 : -m_contentOffset.y();
    return QRectF(QPointF(x, y), content);
}

void QXPhotoBrowserCell::layoutImage()
{
    m_imageView->setGeometry(contentFrame().toAlignedRect());
}

void QXPhotoBrowserCell::clampOffset()
{
    const QSizeF bounds = m_scrollView->size();
    const QSizeF content = bounds * m_zoomScale;
    // Each offset ranges from 0 to how far the content exceeds the page, and is just 0 when the
    // content is smaller: content 750 wide on a 375-wide page allows 0 to 375.
    m_contentOffset.setX(qBound(0.0, m_contentOffset.x(), qMax(0.0, content.width() - bounds.width())));
    m_contentOffset.setY(qBound(0.0, m_contentOffset.y(), qMax(0.0, content.height() - bounds.height())));
}

void QXPhotoBrowserCell::resetZoomingScale()
{
    if (qFuzzyCompare(m_zoomScale, 1.0))
        return;
    m_zoomScale = 1.0;
    m_contentOffset = QPointF();
    layoutImage();
}

void QXPhotoBrowserCell::setZoomScale(qreal scale, const QPointF &anchor)
{
    scale = qBound(kMinimumZoomScale, scale, kMaximumZoomScale);
    // The content point under the anchor stays under it.
    const QRectF before = contentFrame();
    // Converts the anchor to unscaled content coordinates, then picks the offset that puts that
    // point back under the anchor. Going from scale 1 to 2 at (100,100) gives offset (100,100),
    // and the content is drawn from (−100,−100). This holds only while the content is larger than
    // the page; smaller content is centred instead.
    const QPointF inContent = (anchor - before.topLeft()) / m_zoomScale;
    m_zoomScale = scale;
    m_contentOffset = inContent * scale - anchor;
    clampOffset();
    layoutImage();
}

void QXPhotoBrowserCell::didEndZooming()
{
    // Posts the page number, and every browser's observer records it.
    NotificationCenter::defaultCenter()->post(QXPhotoBrowser::zoomingNotification(), m_indexPath);
}

void QXPhotoBrowserCell::doubleTapGestrueHandle(const QPointF &location)
{
    // At scale 1 or below this zooms in to 4; above 1 it goes back to 1.
    if (m_zoomScale <= 1.0) {
        // Up to the largest scale, centred on the tapped point.
        const QRectF before = contentFrame();
        const QPointF inContent = (location - before.topLeft()) / m_zoomScale;
        m_zoomScale = kMaximumZoomScale;
        const QSizeF bounds = m_scrollView->size();
        // The offset puts the tapped content point at the page centre, and clamping then pulls it
        // back near the edges.
        m_contentOffset = inContent * m_zoomScale - QPointF(bounds.width() / 2, bounds.height() / 2);
        clampOffset();
        layoutImage();
    } else {
        m_zoomScale = 1.0;
        m_contentOffset = QPointF();
        layoutImage();
    }
    didEndZooming();
}

void QXPhotoBrowserCell::singleTapGestrueHandle()
{
    if (tapActionBlock)
        tapActionBlock();
}

void QXPhotoBrowserCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pagingDrag = false;
    // Both positions start at the press point: m_pressPos is used for the slop test, and m_lastPos
    // for the delta of each move.
    m_pressPos = m_lastPos = event->position();
    event->accept();
}

void QXPhotoBrowserCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: a double tap, never a single one.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_waitingForSecondTap = false;
    // Bumping the generation cancels the single tap queued by the first release.
    ++m_tapGeneration;
    doubleTapGestrueHandle(event->position());
    event->accept();
}

void QXPhotoBrowserCell::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->position();
    // A Manhattan distance over 8 starts a drag, and the zoom decides once per drag whether it
    // pages or pans.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() > kTapSlop) {
        m_dragging = true;
        m_pagingDrag = m_zoomScale <= 1.0;
        // A drag ends any wait for a second tap, so the queued single tap is dropped.
        m_waitingForSecondTap = false;
    }
    if (m_dragging) {
        const QPointF delta = pos - m_lastPos;
        if (m_pagingDrag) {
            if (pageDragBlock)
                pageDragBlock(delta.x(), false);
        } else {
            // When panning, the content follows the pointer and is clamped at its edges.
            m_contentOffset -= delta;
            clampOffset();
            layoutImage();
        }
    }
    m_lastPos = pos;
}

void QXPhotoBrowserCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_dragging) {
        if (m_pagingDrag && pageDragBlock)
            pageDragBlock(0, true);
        m_dragging = false;
        return;
    }
    // A release that comes while a single tap is still pending is taken as the second tap.
    if (m_waitingForSecondTap) {
        m_waitingForSecondTap = false;
        ++m_tapGeneration;
        doubleTapGestrueHandle(event->position());
        return;
    }
    // A single tap counts only once no second tap followed it.
    m_waitingForSecondTap = true;
    const quint64 generation = ++m_tapGeneration;
    // The delayed check acts only if no newer tap or drag has changed the generation or cleared
    // the flag.
    Dispatch::after(kDoubleTapWaitMs, this, [this, generation] {
        if (generation != m_tapGeneration || !m_waitingForSecondTap)
            return;
        m_waitingForSecondTap = false;
        singleTapGestrueHandle();
    });
}

void QXPhotoBrowserCell::wheelEvent(QWheelEvent *event)
{
    // One standard wheel notch (120) is one step, and each step scales by 1.25, so two notches up
    // multiply the zoom by 1.5625.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (qFuzzyIsNull(steps))
        return;
    setZoomScale(m_zoomScale * qPow(1.25, steps), event->position());
    didEndZooming();
    event->accept();
}

bool QXPhotoBrowserCell::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The pinch value is a relative change, so 0.1 enlarges the photo by 10%.
            setZoomScale(m_zoomScale * (1.0 + gesture->value()), gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            // The zoom notification goes out only when the gesture ends, not on each pinch step.
            didEndZooming();
            return true;
        }
    }
    return QWidget::event(event);
}
