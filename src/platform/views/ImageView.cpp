/*
 * Shows a QImage in one of four content modes, optionally clipped to rounded corners, and falls
 * back to QLabel painting when there is no image. setImageWithURL shows a placeholder and hands
 * the URL to ImageLoader. Each setImage bumps m_loadGeneration, so a finished load applies its
 * image only when no newer image or load has come in since.
 */
#include "ImageView.h"

#include "ImageLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

ImageView::ImageView(QWidget *parent)
    : QLabel(parent)
{
}

ImageView::ImageView(const QImage &image, QWidget *parent)
    : QLabel(parent)
    , m_image(image)
{
}

void ImageView::setImage(const QImage &image)
{
    ++m_loadGeneration; // a load still running no longer owns the view
    m_url = QUrl();
    m_image = image;
    updateGeometry();
    update();
    emit imageChanged();
}

void ImageView::setImageWithURL(const QUrl &url, const QImage &placeholder, std::function<void(bool)> done)
{
    setImage(placeholder);
    m_url = url;
    // setImage has already bumped the generation, so this value ties the callback to this call
    // alone.
    const quint64 generation = m_loadGeneration;
    QPointer<ImageView> self(this);
    ImageLoader::shared()->load(url, this, [self, generation, done](const QImage &image) {
        // A destroyed view, or a newer image, makes the callback do nothing, and done is not
        // called either.
        if (!self || self->m_loadGeneration != generation)
            return;
        // A null image counts as failure: the placeholder stays and done gets false.
        const bool ok = !image.isNull();
        if (ok) {
            self->m_image = image;
            self->updateGeometry();
            self->update();
            emit self->imageChanged();
        }
        if (done)
            done(ok);
    });
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QSize ImageView::sizeHint() const
{
    if (m_image.isNull())
        return QLabel::sizeHint();
    return m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    const QSizeF imageSize = m_image.deviceIndependentSize();
    QRectF target = bounds;
    QRectF source(QPointF(0, 0), QSizeF(m_image.size()));
    switch (m_mode) {
    case ContentMode::ScaleToFill: break;
    case ContentMode::ScaleAspectFit: {
        QSizeF fitted = imageSize.scaled(bounds.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), fitted);
        target.moveCenter(bounds.center());
        break;
    }
    case ContentMode::ScaleAspectFill: {
        // Crop the source so that it fills the view with its own proportions.
        QSizeF wanted = bounds.size().scaled(QSizeF(m_image.size()), Qt::KeepAspectRatio);
        source = QRectF(QPointF(0, 0), wanted);
        source.moveCenter(QRectF(QPointF(0, 0), QSizeF(m_image.size())).center());
        break;
    }
    case ContentMode::Center:
        // The image keeps its natural size, centred, and is cropped by the view's bounds when
        // larger.
        target = QRectF(QPointF(0, 0), imageSize);
        target.moveCenter(bounds.center());
        break;
    }
    painter.drawImage(target, m_image, source);
}
