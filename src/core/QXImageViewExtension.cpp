/*
 * Fills image views with rounded copies of images, keeping each rounded result in a bounded memory
 * cache and as a PNG file under the cache location. qx_setImageWithUrl looks in memory first, then
 * on disk. On a miss it loads the image, rounds it on the global thread pool and stores the copy
 * in both caches. It then hands the copy back on the main thread, where the view is set only if it
 * still exists.
 */
#include "QXImageViewExtension.h"

#include "ImageLoader.h"
#include "ImageView.h"
#include "QXImageExtension.h"

#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

// The rounded copies, shared by the main thread (look-ups) and the pool
// (stores), hence the lock.
QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

QCache<QString, QImage> &memoryCache()
{
    // The capacity is a total cost, and each insert here uses the default cost of one, so up to
    // 200 images stay in memory.
    static QCache<QString, QImage> cache(200);
    return cache;
}

QString diskPath(const QString &key)
{
    // The MD5 hex digest gives a fixed-length file name for any URL text.
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return QXImageViewExtension::roundedCacheDirectory() + QLatin1Char('/') + QString::fromLatin1(name) + ".png";
}

QImage cachedRounded(const QString &key)
{
    {
        QMutexLocker locker(&cacheLock());
        if (QImage *image = memoryCache().object(key))
            return *image;
    }
    QImage image(diskPath(key));
    if (!image.isNull()) {
        QMutexLocker locker(&cacheLock());
        memoryCache().insert(key, new QImage(image));
    }
    return image;
}

void storeRounded(const QString &key, const QImage &image)
{
    {
        QMutexLocker locker(&cacheLock());
        memoryCache().insert(key, new QImage(image));
    }
    // Called from pool threads; mkpath also succeeds when the folder already exists.
    QDir().mkpath(QXImageViewExtension::roundedCacheDirectory());
    image.save(diskPath(key), "PNG");
}

} // namespace

QString QXImageViewExtension::roundedCacheDirectory()
{
    // Computed once, on first use.
    static const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/rounded-images");
    return dir;
}

void QXImageViewExtension::clearRoundedMemoryCache()
{
    QMutexLocker locker(&cacheLock());
    // Clears memory only: the PNG files remain and refill the memory cache on later look-ups.
    memoryCache().clear();
}

void QXImageViewExtension::qx_setCornerRadius(ImageView *view, qreal radius)
{
    if (!view)
        return;
    view->setImage(QXImageExtension::circleImageWithsize(view->image(), QSizeF(view->size()), radius, 0, QColor()));
}

void QXImageViewExtension::qx_setImageWithUrl(ImageView *view, const QUrl &url, qreal radius,
                                              std::function<void(const QImage &)> completed)
{
    if (!view)
        return;
    // The cache key is the URL text alone.
    const QString key = url.toString();
    const QImage cached = cachedRounded(key);
    if (!cached.isNull()) {
        view->setImage(cached);
        // A cache hit completes synchronously, before this method returns.
        if (completed)
            completed(cached);
        return;
    }

    // The size and the screen's scale are read here, on the main thread; the
    // rounding itself runs in the pool.
    const QSizeF size = view->size();
    const qreal scale = QXImageExtension::mainScreenScale();
    // The QPointer becomes null if the view is destroyed before the rounded image arrives.
    QPointer<ImageView> guard(view);
    ImageLoader::shared()->load(url, view, [guard, key, size, radius, scale, completed](const QImage &image) {
        if (image.isNull()) {
            if (completed)
                completed(QImage());
            return;
        }
        QThreadPool::globalInstance()->start([guard, key, size, radius, scale, completed, image] {
            // Uses the size and scale captured on the main thread, never the view itself.
            const QImage rounded = QXImageExtension::circleImageWithsize(image, size, radius, 0, QColor(), scale);
            storeRounded(key, rounded);
            // Back on the main thread, where the view may be checked safely.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, rounded, completed] {
                if (!guard)
                    return;
                guard->setImage(rounded);
                if (completed)
                    completed(rounded);
            }, Qt::QueuedConnection);
        });
    });
}
