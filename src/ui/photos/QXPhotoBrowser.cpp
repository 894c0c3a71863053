/*
 * Runs the full-screen photo viewer from its opening flight to its closing flight. A static
 * showFromImageView checks the key window and the index, builds the viewer as a child of the
 * window and stores the photo source. configureBrowser then shows the viewer, and
 * animateImageViewAtIndex flies a copy of the thumbnail to its aspect-fit place. Pages are laid
 * out by hand from a horizontal offset: layoutPages keeps cells only for pages that overlap the
 * visible width, recycling the rest through a pool, and fillPage loads each one. Cells report
 * drags through pageDragBlock and zoom ends through the notification centre, and a tap leads to
 * dismiss, which fades the viewer out or flies the picture back.
 */
#include "QXPhotoBrowser.h"

#include "ImageView.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "QXPhotoBrowserCell.h"
#include "QXWebImage.h"
#include "QXWebImageDownloader.h"
#include "ViewController.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QtMath>
#include <QVariantAnimation>

#include <cmath>

namespace {
// Holds every viewer in creation order; the QPointer entries turn null when a viewer is destroyed,
// so readers skip nulls.
QList<QPointer<QXPhotoBrowser>> &browsers()
{
    static QList<QPointer<QXPhotoBrowser>> list;
    return list;
}

// Blends each rect component linearly: t=0 gives from, t=1 gives to, and t=0.5 with x going from 0
// to 100 gives 50.
QRectF lerp(const QRectF &from, const QRectF &to, qreal t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t);
}
} // namespace

QXPhotoBrowser *QXPhotoBrowser::showFromImageView(ImageView *imageView, const QStringList &URLStrings,
                                                  const QImage &placeholderImage, qint64 index, DismissBlock dismiss)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    // With no key window, or with an index outside the list, no viewer is made; an empty list
    // therefore always fails.
    if (!window || index < 0 || index >= URLStrings.size())
        return nullptr;
    // The viewer is a child of the window and covers its whole rect, so the viewer's coordinates
    // match the window's.
    auto *browser = new QXPhotoBrowser(window->rect(), window);
    browser->m_imageView = imageView;
    browser->m_URLStrings = URLStrings;
    // URL mode makes m_URLStrings, not m_images, supply the page count and the page contents.
    browser->m_urlMode = true;
    browser->m_placeholderImage = placeholderImage;
    browser->m_dismissDlock = std::move(dismiss);
    // The viewer is shown and raised before the flight, so the flying picture, raised after it,
    // sits on top.
    browser->configureBrowser();
    browser->animateImageViewAtIndex(index);
    return browser;
}

QXPhotoBrowser *QXPhotoBrowser::showFromImageView(ImageView *imageView, const QList<QImage> &images,
                                                  const QImage &placeholderImage, qint64 index, DismissBlock dismiss)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (!window || index < 0 || index >= images.size())
        return nullptr;
    auto *browser = new QXPhotoBrowser(window->rect(), window);
    browser->m_imageView = imageView;
    browser->m_images = images;
    browser->m_placeholderImage = placeholderImage;
    browser->m_dismissDlock = std::move(dismiss);
    browser->configureBrowser();
    browser->animateImageViewAtIndex(index);
    return browser;
}

QXPhotoBrowser *QXPhotoBrowser::showFromImageView(ImageView *imageView, const QStringList &URLStrings, qint64 index)
{
    // The short forms pass no placeholder and no dismiss callback.
    return showFromImageView(imageView, URLStrings, QImage(), index, nullptr);
}

QXPhotoBrowser *QXPhotoBrowser::showFromImageView(ImageView *imageView, const QList<QImage> &images, qint64 index)
{
    return showFromImageView(imageView, images, QImage(), index, nullptr);
}

QList<QXPhotoBrowser *> QXPhotoBrowser::visibleBrowsers()
{
    QList<QXPhotoBrowser *> list;
    for (const auto &browser : browsers()) {
        // A viewer that has begun dismissing is left out, although it stays alive until its
        // closing animation ends.
        if (browser && !browser->m_closing)
            list.append(browser);
    }
    return list;
}

QXPhotoBrowser::QXPhotoBrowser(const QRect &frame, QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("QXPhotoBrowser"));
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The page container stays hidden until the flight ends and, in URL mode, until the start
    // photo is known to be loaded; until then only the flying thumbnail shows over black.
    m_collectionView = new QWidget(this);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->setGeometry(rect());
    m_collectionView->hide();
    browsers().append(this);
    // Every viewer hears every page's zoom, whichever viewer it belongs to.
    NotificationCenter::defaultCenter()->addObserver(
        this, zoomingNotification(), [this](const Notification &n) { photoCellDidZooming(n.object.toInt()); });
}

QXPhotoBrowser::~QXPhotoBrowser()
{
    // The flying picture is a child of the window, not of this viewer, so it has to be deleted
    // explicitly here.
    if (m_tmpImageView)
        delete m_tmpImageView;
    browsers().removeAll(this);
    // Also drops entries whose viewers are already gone.
    browsers().removeAll(nullptr);
}

void QXPhotoBrowser::configureBrowser()
{
    // The viewer follows the window's size, whatever the device's turn.
    m_window->installEventFilter(this);
    show();
    raise();
}

int QXPhotoBrowser::numberOfItems() const
{
    return int(m_urlMode ? m_URLStrings.size() : m_images.size());
}

qreal QXPhotoBrowser::pageWidth() const
{
    // Never less than 1, so dividing by the page width cannot divide by zero before the viewer has
    // a size.
    return qMax(1, width());
}

QRectF QXPhotoBrowser::thumbnailFrame() const
{
    // Returns an empty rect when the thumbnail or the window is gone, or when the thumbnail is
    // hidden; dismiss then fades instead of flying back.
    if (!m_imageView || !m_window || !m_imageView->isVisible())
        return QRectF();
    // Maps the thumbnail's top-left into window coordinates, which equal the viewer's because the
    // viewer fills the window.
    return QRectF(m_imageView->mapTo(m_window, QPoint(0, 0)), m_imageView->size());
}

void QXPhotoBrowser::animate(std::function<void(qreal)> step, std::function<void()> done)
{
    // With animations off, the final step and the completion both run before animate returns.
    if (!ViewController::animationsEnabled()) {
        step(1.0);
        done();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kFlightMs);
    animation->setEasingCurve(QEasingCurve::InQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [step](const QVariant &v) { step(v.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, [done] { done(); });
    // Kept so that dismiss can stop an opening flight still in progress; the QPointer clears once
    // the animation deletes itself on stopping.
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QXPhotoBrowser::animateImageViewAtIndex(qint64 index)
{
    m_index = index;
    const QRectF from = thumbnailFrame();
    const QImage thumbnail = m_imageView ? m_imageView->image() : QImage();
    const qreal sw = width();
    const qreal sh = height();
    // Aspect-fit: a picture that is relatively taller than the screen fills its height, and
    // otherwise its width. A 400x300 picture (r 1.333) on a 375x667 screen (s 0.562) has r > s, so
    // it becomes 375x281.25 and is centred at y 192.875.
    if (!thumbnail.isNull() && thumbnail.height() > 0 && sh > 0) {
        const qreal r = qreal(thumbnail.width()) / thumbnail.height();
        const qreal s = sw / sh;
        const QSizeF size = r <= s ? QSizeF(r * sh, sh) : QSizeF(sw, sw / r);
        m_endTempFrame = QRectF(QPointF((sw - size.width()) * 0.5, (sh - size.height()) * 0.5), size);
    } else {
        // Without a usable picture the flight ends on the whole viewer.
        m_endTempFrame = QRectF(rect());
    }

    // The flying picture is a sibling of the viewer inside the window and is raised above it.
    auto *flying = new ImageView(thumbnail, m_window);
    flying->setObjectName(QStringLiteral("tmpImageView"));
    flying->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // Taps go through to the viewer, which closes while it waits.
    flying->setAttribute(Qt::WA_TransparentForMouseEvents);
    flying->setGeometry(from.toAlignedRect());
    flying->show();
    flying->raise();
    m_tmpImageView = flying;

    // If the start photo is already in the disk cache, the pages can show as soon as the flight
    // ends; otherwise they wait for fillPage's download callback.
    if (m_urlMode) {
        const QString key = QXWebImageDownloader::cacheKeyForURL(QUrl(m_URLStrings.at(index)));
        m_imageDidLoaded =
            !key.isEmpty() && !QXWebImageDownloader::sharedInstance()->imageFromDiskCacheForKey(key).isNull();
    }
    // Opens the pager at the chosen page, with offset = index × page width; page 2 on a 375-wide
    // viewer starts at 750. layoutPages builds that page while the container is still hidden.
    m_offset = index * pageWidth();
    layoutPages();

    // The viewer may be deleted mid-flight, so both callbacks hold a QPointer.
    QPointer<QXPhotoBrowser> self(this);
    animate(
        [self, from](qreal t) {
            if (self && self->m_tmpImageView)
                self->m_tmpImageView->setGeometry(lerp(from, self->m_endTempFrame, t).toAlignedRect());
        },
        [self, index] {
            // Nothing is revealed once dismissal has begun.
            if (!self || self->m_closing)
                return;
            self->m_currentPage = index;
            self->m_animationCompleted = true;
            // In URL mode, with the start photo not yet loaded, the flying thumbnail stays until
            // the download callback calls showPages.
            if (!self->m_urlMode || self->m_imageDidLoaded)
                self->showPages();
        });
}

void QXPhotoBrowser::showPages()
{
    // Once the container is visible, mouseReleaseEvent no longer dismisses, and taps belong to the
    // cells.
    m_collectionView->show();
    if (m_tmpImageView) {
        delete m_tmpImageView;
        m_tmpImageView = nullptr;
    }
}

QXPhotoBrowserCell *QXPhotoBrowser::cellForItem(qint64 page) const
{
    // Returns null for a page that has no live cell.
    return m_cells.value(page);
}

void QXPhotoBrowser::layoutPages()
{
    const qreal w = pageWidth();
    const int n = numberOfItems();
    m_collectionView->setGeometry(rect());
    QList<qint64> shown;
    // A page spans [page×w, page×w+w) and shows when that span overlaps [offset, offset+w). With w
    // 375 and offset 500, counting starts at floor(500/375)=1: page 1 (375) and page 2 (750 < 875)
    // show, and page 3 (1125) ends the loop.
    for (qint64 page = qMax<qint64>(0, qint64(std::floor(m_offset / w))); page < n; ++page) {
        if (page * w >= m_offset + w)
            break;
        shown.append(page);
    }
    // A cell that scrolled away cancels its pending download, hides and goes to the reuse pool, so
    // cells are reused rather than made once per photo.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!shown.contains(it.key())) {
            QXPhotoBrowserCell *cell = it.value();
            QXWebImage::qx_cancelImageDownloadOperationForKey(cell->imageView(), QXWebImage::downloadImageKey());
            cell->hide();
            m_reusePool.append(cell);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (qint64 page : shown) {
        QXPhotoBrowserCell *cell = m_cells.value(page);
        // Only a page new to the layout is filled; pages already shown are just moved.
        if (!cell) {
            if (!m_reusePool.isEmpty()) {
                cell = m_reusePool.takeLast();
            } else {
                cell = new QXPhotoBrowserCell(m_collectionView);
                // Set once, when the cell is created: a reused cell keeps this callback, while
                // fillPage resets its tap callback and its zoom every time it is filled.
                cell->pageDragBlock = [this](qreal dx, bool finished) { pageDrag(dx, finished); };
            }
            m_cells.insert(page, cell);
            // The cell is given the page size before it is filled, so its image is laid out at
            // that size.
            cell->setGeometry(QRectF(page * w - m_offset, 0, w, height()).toAlignedRect());
            fillPage(cell, page);
            cell->show();
        }
        // Every visible page, old or new, is placed at page×w − offset from the scroll position.
        cell->setGeometry(QRectF(page * w - m_offset, 0, w, height()).toAlignedRect());
    }
}

void QXPhotoBrowser::fillPage(QXPhotoBrowserCell *cell, qint64 page)
{
    // The stored page is the number the cell posts in its zoom notification.
    cell->setIndexPath(int(page));
    cell->resetZoomingScale();
    QPointer<QXPhotoBrowser> weak(this);
    // The tap callback holds a QPointer, so a tap that comes after the viewer is gone does
    // nothing.
    cell->tapActionBlock = [weak] {
        if (weak)
            weak->dismiss();
    };
    if (m_urlMode) {
        const QUrl url(m_URLStrings.value(page));
        // Only the opening page gets the completion callback and the in-flight picture as its
        // placeholder; other pages use the caller's placeholder.
        if (page != m_index) {
            QXWebImage::qx_setImageWithURL(cell->imageView(), url, m_placeholderImage);
            return;
        }
        // After the flight the placeholder is the flying picture if it is still present, or else
        // the thumbnail's picture; before the flight it is the caller's placeholder.
        const QImage placeholder = m_animationCompleted && m_tmpImageView ? m_tmpImageView->image()
                                   : m_animationCompleted && m_imageView  ? m_imageView->image()
                                                                          : m_placeholderImage;
        // A failed download reports too: the page keeps its placeholder.
        QXWebImage::qx_setImageWithURL(cell->imageView(), url, placeholder,
                                       [weak](const QImage &, const QByteArray &, const QUrl &) {
                                           // Only the first report counts. Pages show only when
                                           // the flight is over and the viewer is not closing;
                                           // otherwise the flight's completion shows them.
                                           if (!weak || weak->m_imageDidLoaded)
                                               return;
                                           weak->m_imageDidLoaded = true;
                                           if (weak->m_animationCompleted && !weak->m_closing)
                                               weak->showPages();
                                       });
    } else {
        cell->imageView()->setImage(m_images.value(page));
    }
}

void QXPhotoBrowser::reloadPage(qint64 page)
{
    // Refills only a page that has a live cell.
    if (QXPhotoBrowserCell *cell = m_cells.value(page))
        fillPage(cell, page);
}

void QXPhotoBrowser::pageDrag(qreal dx, bool finished)
{
    const qreal w = pageWidth();
    // The largest offset brings the last page into view; with a single page it is 0.
    const qreal maxOffset = qMax(0.0, (numberOfItems() - 1) * w);
    // dx is subtracted, so dragging right (positive dx) moves toward earlier pages.
    m_offset = qBound(0.0, m_offset - dx, maxOffset);
    if (finished)
        m_offset = std::floor(m_offset / w + 0.5) * w;
    layoutPages();
    if (finished)
        scrollViewDidEndDecelerating();
}

void QXPhotoBrowser::scrollToPage(qint64 page)
{
    const qreal w = pageWidth();
    // The page is clamped to the list first, so any out-of-range page lands on the first or the
    // last page.
    m_offset = qBound<qint64>(0, page, qMax<qint64>(0, numberOfItems() - 1)) * w;
    layoutPages();
    scrollViewDidEndDecelerating();
}

void QXPhotoBrowser::scrollViewDidEndDecelerating()
{
    // Rounds to the nearest page; after a snap the offset is an exact multiple of the width, so
    // this gives that page.
    m_currentPage = qint64(m_offset / pageWidth() + 0.5);
    // A zoomed page is refilled once paging ends, which sets its zoom back to 1. The page number
    // comes from any viewer's zoom notification, not only this one's.
    if (m_zoomingIndexPath >= 0) {
        reloadPage(m_zoomingIndexPath);
        m_zoomingIndexPath = -1;
    }
}

void QXPhotoBrowser::photoCellDidZooming(int page)
{
    // Only remembered here; the reset waits for the next end of paging.
    m_zoomingIndexPath = page;
}

void QXPhotoBrowser::reloadForScreenRotate()
{
    // Refits the viewer to the window, puts the current page back at the left edge, and then
    // refills every live cell so that zoom resets at the new size.
    if (m_window)
        setGeometry(m_window->rect());
    m_collectionView->setGeometry(rect());
    m_offset = m_currentPage * pageWidth();
    layoutPages();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        fillPage(it.value(), it.key());
}

bool QXPhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // Only a window resize triggers the refit, and not once dismissal has begun.
    if (watched == m_window && event->type() == QEvent::Resize && !m_closing)
        reloadForScreenRotate();
    return QWidget::eventFilter(watched, event);
}

void QXPhotoBrowser::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this viewer receive the matching release, and the press does not
    // reach the widgets beneath.
    event->accept();
}

void QXPhotoBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    // While the start photo is awaited only the enlarged thumbnail shows: a
    // tap closes the viewer all the same.
    if (event->button() == Qt::LeftButton && !m_collectionView->isVisible())
        dismiss();
}

void QXPhotoBrowser::dismiss()
{
    // Repeated calls return at once, so a second tap during the closing animation does nothing.
    if (m_closing)
        return;
    m_closing = true;
    // Stops an opening flight that is still running, so its step no longer moves the flying
    // picture.
    if (m_animation)
        m_animation->stop();
    // The callback receives the current page's picture, or a null image when that page has no
    // cell.
    if (m_dismissDlock) {
        QXPhotoBrowserCell *cell = m_cells.value(m_currentPage);
        m_dismissDlock(cell ? cell->imageView()->image() : QImage(), m_currentPage);
    }
    // The whole viewer fades out over the closing animation.
    auto *fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(1.0);
    setGraphicsEffect(fade);
    QPointer<QXPhotoBrowser> self(this);

    const QRectF to = thumbnailFrame();
    // If the member has paged away from the opening photo, or the thumbnail is not on screen, the
    // viewer only fades and then deletes itself; otherwise the picture flies back.
    if (m_currentPage != m_index || to.isEmpty()) {
        animate([fade](qreal t) { fade->setOpacity(1.0 - t); },
                [self] {
                    if (self)
                        self->deleteLater();
                });
        return;
    }
    // Back to the thumbnail's place as it is now.
    auto *flying = new ImageView(m_imageView->image(), m_window);
    flying->setObjectName(QStringLiteral("closingImageView"));
    flying->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    flying->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture starts from the aspect-fit frame where the opening flight ended and flies to the
    // thumbnail's current frame.
    flying->setGeometry(m_endTempFrame.toAlignedRect());
    // The pages and any leftover opening picture go at once, so only the closing picture moves.
    m_collectionView->hide();
    if (m_tmpImageView) {
        delete m_tmpImageView;
        m_tmpImageView = nullptr;
    }
    flying->show();
    flying->raise();
    // The closing picture belongs to the window; the guard covers the case where it is deleted
    // before the flight ends.
    QPointer<ImageView> guard(flying);
    const QRectF from = m_endTempFrame;
    animate(
        [guard, fade, from, to](qreal t) {
            if (guard)
                guard->setGeometry(lerp(from, to, t).toAlignedRect());
            fade->setOpacity(1.0 - t);
        },
        [self, guard] {
            // Both the picture and the viewer are removed with deleteLater once the flight ends.
            if (guard)
                guard->deleteLater();
            if (self)
                self->deleteLater();
        });
}
