#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageIOHandler>
#include <QRectF>
#include <QSizeF>

#include <functional>

// Image operations shared by the upload forms, the photo browser and the
// rounded image views. All are pure: they never change the image given.
class ImageExtension
{
public:
    // Encodes an image as JPEG at a quality from 0.0 to 1.0. Replaceable so a
    // caller (or a test) can see which quality the upload preparation chose.
    using JpegEncoder = std::function<QByteArray(const QImage &image, qreal quality)>;

    // The rectangle, in target pixels, into which the whole source is drawn so
    // that it fills the target and is centre-cropped. Equal sizes: the target.
    static QRectF scaledAndCroppedRect(const QSizeF &sourceSize, const QSizeF &targetSize);

    // A new image of exactly the target size (one pixel per point, rounded to
    // whole pixels) filled by the source scaled and centre-cropped.
    // A null source or an empty target gives a null image.
    static QImage imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &targetSize);

    // Upload preparation: scale and crop, encode as JPEG at quality 1.0, and
    // when that data is over maxLength KiB (bytes / 1024, rounded down),
    // encode the scaled image once more at 0.5 and return that, whatever its
    // size. Empty data when nothing could be drawn or encoded.
    static QByteArray imageByScalingAndCroppingForSize(const QImage &image, const QSizeF &targetSize, uint maxLength,
                                                       const JpegEncoder &encoder = {});

    // The default encoder: QImage's JPEG writer at round(quality * 100).
    static QByteArray jpegData(const QImage &image, qreal quality);

    // The image redrawn upright, given the transformation its file asks for
    // (as QImageReader::transformation() reports it). No transformation:
    // the very same image (same cacheKey).
    static QImage fixOrientation(const QImage &image, QImageIOHandler::Transformations transformation);

    // Pictures read from the member's files or from data, always upright
    // (their orientation metadata applied). Null when unreadable.
    static QImage imageWithContentsOfFile(const QString &path);
    static QImage imageWithData(const QByteArray &data);

    // One pixel of a colour.
    static QImage imageWithColor(const QColor &color);

    // A rounded copy with an optional border, drawn at the main screen's
    // pixel ratio (or the scale given, for work off the main thread): the border fills a rounded rectangle of radius
    // min(radius + borderWidth, min(w, h)); the image is clipped to the rect
    // inset by borderWidth with radius min(radius, min(w, h)).
    static QImage circleImageWithsize(const QImage &image, const QSizeF &size, qreal radius, qreal borderWidth,
                                      const QColor &borderColor, qreal scale = 0);
    // The main screen's pixel ratio; 1 without a screen. Main thread only.
    static qreal mainScreenScale();
};
