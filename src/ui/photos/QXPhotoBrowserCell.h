#pragma once

#include <QImage>
#include <QPointer>
#include <QPointF>
#include <QWidget>

#include <functional>

class ImageView;

// One page of the photo browser: the photo aspect-fit inside a zooming area
// (0.5 to 4 times), zoomed by a double tap, the wheel or a pinch where the
// platform delivers one, kept centred while smaller than the page. A single
// tap (once a double tap is ruled out) runs tapActionBlock; a drag on an
// unzoomed photo is handed to pageDragBlock so the browser can page.
class QXPhotoBrowserCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaximumZoomScale = 4.0;
    static constexpr qreal kMinimumZoomScale = 0.5;
    // How long a tap waits for a second one before it counts as single.
    static constexpr int kDoubleTapWaitMs = 250;

    explicit QXPhotoBrowserCell(QWidget *parent = nullptr);

    ImageView *imageView() const { return m_imageView; }
    QWidget *scrollView() const { return m_scrollView; }
    int indexPath() const { return m_indexPath; }
    void setIndexPath(int page) { m_indexPath = page; }

    std::function<void()> tapActionBlock;
    // The horizontal distance dragged since the last report; `finished` on release.
    std::function<void(qreal dx, bool finished)> pageDragBlock;

    qreal zoomScale() const { return m_zoomScale; }
    QPointF contentOffset() const { return m_contentOffset; }
    // The zoomed photo's area, in the page's coordinates.
    QRectF contentFrame() const;
    // Scale 1.0, when it is not that already.
    void resetZoomingScale();
    // Zooms about a point of the page: the point stays where it is.
    void setZoomScale(qreal scale, const QPointF &anchor);

    void doubleTapGestrueHandle(const QPointF &location);
    void singleTapGestrueHandle();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setupView();
    void layoutImage();
    void didEndZooming();
    void clampOffset();

    QWidget *m_scrollView = nullptr;
    ImageView *m_imageView = nullptr;
    int m_indexPath = -1;
    qreal m_zoomScale = 1.0;
    QPointF m_contentOffset;
    // Touch tracking.
    QPointF m_pressPos;
    QPointF m_lastPos;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_pagingDrag = false;
    bool m_waitingForSecondTap = false;
    quint64 m_tapGeneration = 0;
};
