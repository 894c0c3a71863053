#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class ImageView;
class QXPhotoBrowserCell;
class QVariantAnimation;

// A full-screen photo viewer laid over the key window. It opens from a
// thumbnail on screen: the thumbnail's picture flies to its full-screen,
// aspect-fit place, then horizontally paged photos take over, each zoomable on
// its own. A single tap closes it, flying the picture back to the thumbnail
// when the member is still on the page it opened on. Photos come as image
// addresses (through the browser's own downloader) or as images.
class QXPhotoBrowser : public QWidget
{
    Q_OBJECT
public:
    using DismissBlock = std::function<void(const QImage &image, qint64 page)>;

    // Each answers the viewer it shows, or nothing when `index` is outside the list.
    static QXPhotoBrowser *showFromImageView(ImageView *imageView, const QStringList &URLStrings,
                                             const QImage &placeholderImage, qint64 index, DismissBlock dismiss);
    static QXPhotoBrowser *showFromImageView(ImageView *imageView, const QList<QImage> &images,
                                             const QImage &placeholderImage, qint64 index, DismissBlock dismiss);
    static QXPhotoBrowser *showFromImageView(ImageView *imageView, const QStringList &URLStrings, qint64 index);
    static QXPhotoBrowser *showFromImageView(ImageView *imageView, const QList<QImage> &images, qint64 index);

    // The opening and closing flights, in milliseconds.
    static constexpr int kFlightMs = 300;
    // Posted by a page when a zoom ends, with the page's number.
    static QString zoomingNotification() { return QStringLiteral("kPhotoCellDidZommingNotification"); }
    // The viewers on screen now, oldest first.
    static QList<QXPhotoBrowser *> visibleBrowsers();

    ~QXPhotoBrowser() override;

    QRectF endTempFrame() const { return m_endTempFrame; }
    qint64 currentPage() const { return m_currentPage; }
    qint64 index() const { return m_index; }
    int zoomingIndexPath() const { return m_zoomingIndexPath; }
    bool imageDidLoaded() const { return m_imageDidLoaded; }
    bool animationCompleted() const { return m_animationCompleted; }
    QWidget *collectionView() const { return m_collectionView; }
    ImageView *tmpImageView() const { return m_tmpImageView; }
    int numberOfItems() const;
    // The page's cell while it is laid out, else nothing.
    QXPhotoBrowserCell *cellForItem(qint64 page) const;

    void dismiss();
    void reloadForScreenRotate();
    // Moves to a page as a finished drag would.
    void scrollToPage(qint64 page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit QXPhotoBrowser(const QRect &frame, QWidget *window);

    void configureBrowser();
    void animateImageViewAtIndex(qint64 index);
    void showPages();
    void layoutPages();
    void fillPage(QXPhotoBrowserCell *cell, qint64 page);
    void reloadPage(qint64 page);
    void pageDrag(qreal dx, bool finished);
    void scrollViewDidEndDecelerating();
    void photoCellDidZooming(int page);
    QRectF thumbnailFrame() const;
    qreal pageWidth() const;
    // Runs `step` from 0 to 1 (ease-in) over the flight time, then `done`; at
    // once when animations are off.
    void animate(std::function<void(qreal)> step, std::function<void()> done);

    QRectF m_endTempFrame;
    qint64 m_currentPage = 0;
    int m_zoomingIndexPath = -1;
    bool m_imageDidLoaded = false;
    bool m_animationCompleted = false;
    bool m_closing = false;
    QImage m_placeholderImage;
    QPointer<ImageView> m_imageView;
    QPointer<ImageView> m_tmpImageView;
    QPointer<QWidget> m_window;
    QWidget *m_collectionView = nullptr;
    QStringList m_URLStrings;
    qint64 m_index = 0;
    DismissBlock m_dismissDlock;
    QList<QImage> m_images;
    bool m_urlMode = false;
    qreal m_offset = 0;
    QHash<qint64, QXPhotoBrowserCell *> m_cells;
    QList<QXPhotoBrowserCell *> m_reusePool;
    QPointer<QVariantAnimation> m_animation;
};
