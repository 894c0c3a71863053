/*
 * Image helpers built on QPainter, QImageReader and QImage's JPEG writer. scaledAndCroppedRect
 * gives the fill-and-crop geometry, and the QImage overload draws into a fresh one-pixel-per-point
 * canvas with it. The QByteArray overload then encodes that canvas through a replaceable encoder,
 * at most twice. File and data reads share one reader setup that applies orientation metadata.
 */
#include "ImageExtension.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>
#include <QTransform>

#include <cmath>

QRectF ImageExtension::scaledAndCroppedRect(const QSizeF &sourceSize, const QSizeF &targetSize)
{
    const qreal w = sourceSize.width();
    const qreal h = sourceSize.height();
    const qreal tw = targetSize.width();
    const qreal th = targetSize.height();
    // Equal sizes, or a source with no area, give the whole target, which also keeps the divisions
    // below from dividing by zero.
    if (sourceSize == targetSize || w <= 0 || h <= 0)
        return QRectF(0, 0, tw, th);

    const qreal fw = tw / w;
    const qreal fh = th / h;
    // The larger factor, so that the target is filled and the rest cut off.
    const qreal s = fw > fh ? fw : fh;
    const qreal dw = w * s;
    const qreal dh = h * s;
    qreal x = 0;
    qreal y = 0;
    // Only the overflowing axis gets a negative offset. A 200x100 source into 100x100 gives fw
    // 0.5, fh 1, scale 1, a drawn size of 200x100 and x = (100 - 200) / 2 = -50.
    if (fw > fh)
        y = (th - dh) * 0.5;
    else if (fw < fh)
        x = (tw - dw) * 0.5;
    return QRectF(x, y, dw, dh);
}

QImage ImageExtension::imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &targetSize)
{
    const QSize pixels(qRound(targetSize.width()), qRound(targetSize.height()));
    if (image.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return {};

    // One pixel per point whatever the screen, so the upload has the size asked for.
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1.0);
    out.fill(Qt::transparent);

    QImage source = image;
    // The copy's pixel ratio is set to 1 so its pixel size is the size the crop rectangle is
    // worked out from.
    source.setDevicePixelRatio(1.0);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(scaledAndCroppedRect(QSizeF(source.size()), targetSize), source);
    painter.end();
    return out;
}

QByteArray ImageExtension::jpegData(const QImage &image, qreal quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Quality 0.0 to 1.0 maps to 0 to 100, e.g. 0.85 to 85, clamped. A failed save gives empty
    // data.
    if (!image.save(&buffer, "JPEG", qBound(0, qRound(quality * 100), 100)))
        return {};
    return data;
}

QByteArray ImageExtension::imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &targetSize,
                                                              uint maxLength, const JpegEncoder &encoder)
{
    const QImage scaled = imageByScalingAndCroppingForSize(image, targetSize);
    if (scaled.isNull())
        return {};
    const JpegEncoder encode = encoder ? encoder : JpegEncoder(&ImageExtension::jpegData);

    QByteArray data = encode(scaled, 1.0);
    // maxLength is in KiB. With a limit of 100, 150000 bytes is 146 KiB, so the image is encoded
    // again at 0.5 and that result is kept whatever its size.
    if (quint64(data.size()) / 1024 > maxLength)
        data = encode(scaled, 0.5);
    return data;
}

QImage ImageExtension::fixOrientation(const QImage &image, QImageIOHandler::Transformations transformation)
{
    if (transformation == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    // Mirror and flip first, then the quarter turn, as the image readers do.
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage out = image.mirrored(transformation & QImageIOHandler::TransformationMirror,
                                transformation & QImageIOHandler::TransformationFlip);
    if (transformation & QImageIOHandler::TransformationRotate90)
        out = out.transformed(QTransform().rotate(90));
    return out;
}

static QImage readUpright(QImageReader &reader)
{
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

QImage ImageExtension::imageWithContentsOfFile(const QString &path)
{
    QImageReader reader(path);
    return readUpright(reader);
}

QImage ImageExtension::imageWithData(const QByteArray &data)
{
    // QBuffer takes a non-const QByteArray, so the data is copied for the reader.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readUpright(reader);
}

QImage ImageExtension::imageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

qreal ImageExtension::mainScreenScale()
{
    // The primary screen is only queried when the application object is a QGuiApplication;
    // otherwise the ratio is 1.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return screen->devicePixelRatio();
    return 1.0;
}

QImage ImageExtension::circleImageWithsize(const QImage &image, const QSizeF &size, qreal radius, qreal borderWidth,
                                             const QColor &borderColor, qreal scale)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    if (scale <= 0)
        scale = mainScreenScale();

    QImage out(QSize(qCeil(w * scale), qCeil(h * scale)), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    out.fill(Qt::transparent);

    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal shortest = qMin(w, h);
    if (borderWidth > 0) {
        QPainterPath border;
        // For a 100x50 size with radius 40 and border 5: border radius min(45, 50) = 45, clip
        // radius min(40, 50) = 40, clip rectangle at 5,5 sized 90x40.
        const qreal r = qMin(radius + borderWidth, shortest);
        border.addRoundedRect(QRectF(0, 0, w, h), r, r);
        painter.fillPath(border, borderColor);
    }
    QPainterPath clip;
    const qreal r = qMin(radius, shortest);
    clip.addRoundedRect(QRectF(borderWidth, borderWidth, w - 2 * borderWidth, h - 2 * borderWidth), r, r);
    painter.setClipPath(clip);
    if (!image.isNull())
        painter.drawImage(QRectF(0, 0, w, h), image);
    painter.end();
    return out;
}
