#include "ImageViewExtension.h"

#include "ImageLoader.h"
#include "ImageView.h"
#include "ImageExtension.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void ImageViewExtension::qx_setCornerRadius(ImageView *view, qreal radius)
{
    if (!view)
        return;
    view->setImage(ImageExtension::circleImageWithsize(view->image(), QSizeF(view->size()), radius, 0, QColor()));
}

void ImageViewExtension::qx_setImageWithUrl(ImageView *view, const QUrl &url, qreal radius,
                                              std::function<void(const QImage &)> completed)
{
    if (!view)
        return;
    // The rounded copy made earlier is kept by the image loader under the address.
    ImageLoader *loader = ImageLoader::shared();
    const QImage cached = loader->storedImage(url);
    if (!cached.isNull()) {
        view->setImage(cached);
        if (completed)
            completed(cached);
        return;
    }

    // The size and the screen's scale are read here, on the main thread; the
    // rounding itself runs in the pool. The original is kept in memory only:
    // the disk keeps the rounded copy.
    const QSizeF size = view->size();
    const qreal scale = ImageExtension::mainScreenScale();
    QPointer<ImageView> guard(view);
    loader->load(
        url, view,
        [guard, url, size, radius, scale, completed](const QImage &image) {
            if (image.isNull()) {
                if (completed)
                    completed(QImage());
                return;
            }
            QThreadPool::globalInstance()->start([guard, url, size, radius, scale, completed, image] {
                const QImage rounded = ImageExtension::circleImageWithsize(image, size, radius, 0, QColor(), scale);
                // Back on the main thread, where the loader and the view live.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard, url, rounded, completed] {
                        ImageLoader::shared()->store(url, rounded);
                        if (!guard)
                            return;
                        guard->setImage(rounded);
                        if (completed)
                            completed(rounded);
                    },
                    Qt::QueuedConnection);
            });
        },
        ImageLoader::Caching::MemoryOnly);
}
