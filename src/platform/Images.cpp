/*
 * Loads named images from the ":/images/" resources and caches each result, misses included, until
 * clearCache. A name with an extension is looked up as given. A bare name tries "@2x.png", ".png",
 * ".svg" and ".jpg" in that order. Rasters named with "@2x." and every drawing get a device pixel
 * ratio of 2, so they lay out at half their pixel size. pixmapNamed redraws a drawing at the
 * requested size when no PNG of that name exists, and otherwise scales smoothly.
 */
#include "Images.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr qreal kScale = 2.0; // images are drawn for a 2x screen

struct ImageCache
{
    // A null image is stored for a name that was not found, so later calls skip the file checks
    // and still answer null.
    QHash<QString, QImage> images; // null entries remember misses
};

ImageCache &cache()
{
    // Built on first use and shared by every caller.
    static ImageCache c;
    return c;
}

QImage loadRaster(const QString &path, qreal dpr)
{
    QImage image(path);
    if (!image.isNull())
        image.setDevicePixelRatio(dpr);
    return image;
}

QImage renderSvg(const QString &path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // A drawing with no default size falls back to its view box. With neither, nothing is drawn
    // and the result is null.
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBox().size();
    if (size.isEmpty())
        return {};
    // The canvas is twice the logical size: a 24×24 drawing becomes a 48×48 image with ratio 2,
    // which still lays out as 24×24.
    QImage image(size * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(kScale);
    return image;
}

QImage lookUp(const QString &name)
{
    const QString base = QStringLiteral(":/images/") + name;
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".svg")))
        return QFile::exists(base) ? renderSvg(base) : QImage();
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"))
        || lower.endsWith(QLatin1String(".jpeg"))) {
        if (QFile::exists(base))
            return loadRaster(base, lower.contains(QLatin1String("@2x.")) ? kScale : 1.0);
        return {};
    }
    if (QFile::exists(base + QStringLiteral("@2x.png")))
        return loadRaster(base + QStringLiteral("@2x.png"), kScale);
    if (QFile::exists(base + QStringLiteral(".png")))
        return loadRaster(base + QStringLiteral(".png"), 1.0);
    if (QFile::exists(base + QStringLiteral(".svg")))
        return renderSvg(base + QStringLiteral(".svg"));
    if (QFile::exists(base + QStringLiteral(".jpg")))
        return loadRaster(base + QStringLiteral(".jpg"), 1.0);
    return {};
}

} // namespace

QImage Images::named(const QString &name)
{
    // An empty name answers null without touching the cache.
    if (name.isEmpty())
        return {};
    ImageCache &c = cache();
    auto it = c.images.constFind(name);
    if (it != c.images.constEnd())
        return *it;
    const QImage image = lookUp(name);
    // Stored even when null, so a missing name is searched for only once.
    c.images.insert(name, image);
    return image;
}

QPixmap Images::pixmapNamed(const QString &name, const QSize &size)
{
    const QImage image = named(name);
    if (image.isNull())
        return {};
    // An empty size, or the image's own logical size, returns the cached image unchanged.
    if (size.isEmpty() || size == image.deviceIndependentSize().toSize())
        return QPixmap::fromImage(image);
    // A drawing is drawn again at the size asked for rather than scaled.
    const QString svg = name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                            ? QStringLiteral(":/images/") + name
                            : QStringLiteral(":/images/") + name + QStringLiteral(".svg");
    if (QFile::exists(svg) && !QFile::exists(QStringLiteral(":/images/") + name + QStringLiteral(".png"))
        && !QFile::exists(QStringLiteral(":/images/") + name + QStringLiteral("@2x.png"))) {
        QSvgRenderer renderer(svg);
        if (renderer.isValid()) {
            // Fits the logical size inside the requested one: a 24×24 drawing requested at 48×32
            // becomes 32×32, drawn on 64×64 pixels.
            const QSize logical = image.deviceIndependentSize().toSize().scaled(size, Qt::KeepAspectRatio);
            QImage drawn(logical * kScale, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            drawn.setDevicePixelRatio(kScale);
            return QPixmap::fromImage(drawn);
        }
    }
    // Scaling works in pixels, so the requested size is multiplied by the ratio. For example,
    // 40×40 at ratio 2 becomes 80×80 pixels, then is labelled ratio 2 again.
    QImage scaled = image.scaled(size * image.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(image.devicePixelRatio());
    return QPixmap::fromImage(scaled);
}

bool Images::exists(const QString &name)
{
    // Goes through named, so checking a name also fills the cache.
    return !named(name).isNull();
}

void Images::clearCache()
{
    cache().images.clear();
}
