#include "Images.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace {

constexpr qreal kScale = 2.0; // images are drawn for a 2x screen

struct ImageCache
{
    QHash<QString, QImage> images; // null entries remember misses
};

ImageCache &cache()
{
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

// A drawing rendered at its own size, or fitted into `fit` (logical pixels).
// Read through Qt's image plugin for drawings, so that the drawing library is
// loaded with the first drawing shown rather than with the program.
QImage renderSvg(const QString &path, const QSize &fit = {})
{
    QImageReader reader(path, "svg");
    QSize size = reader.size();
    if (size.isEmpty())
        return {};
    if (!fit.isEmpty())
        size = size.scaled(fit, Qt::KeepAspectRatio);
    reader.setScaledSize(size * kScale);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(kScale);
    return image;
}

bool isDrawing(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

QImage lookUp(const QString &name)
{
    const QString path = Images::path(name);
    if (path.isEmpty())
        return {};
    if (isDrawing(path))
        return renderSvg(path);
    return loadRaster(path, path.contains(QLatin1String("@2x.")) ? kScale : 1.0);
}

} // namespace

QImage Images::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    ImageCache &c = cache();
    auto it = c.images.constFind(name);
    if (it != c.images.constEnd())
        return *it;
    const QImage image = lookUp(name);
    c.images.insert(name, image);
    return image;
}

QPixmap Images::pixmapNamed(const QString &name, const QSize &size)
{
    const QImage image = named(name);
    if (image.isNull())
        return {};
    if (size.isEmpty() || size == image.deviceIndependentSize().toSize())
        return QPixmap::fromImage(image);
    // A drawing is drawn again at the size asked for rather than scaled.
    const QString path = Images::path(name);
    if (isDrawing(path)) {
        const QImage drawn = renderSvg(path, size);
        if (!drawn.isNull())
            return QPixmap::fromImage(drawn);
    }
    QImage scaled = image.scaled(size * image.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(image.devicePixelRatio());
    return QPixmap::fromImage(scaled);
}

QString Images::path(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString base = QStringLiteral(":/images/") + name;
    // A name may carry its own extension, and a drawing may stand in for it
    // ("logo.jpg" drawn as "logo.jpg.svg").
    for (const QString &candidate : {base, base + QStringLiteral("@2x.png"), base + QStringLiteral(".png"),
                                     base + QStringLiteral(".svg"), base + QStringLiteral(".jpg")}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool Images::exists(const QString &name)
{
    return !named(name).isNull();
}

void Images::clearCache()
{
    cache().images.clear();
}
