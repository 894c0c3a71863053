#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The application's own images, by name, from ":/images/".
//   named("tab_home_n") tries ":/images/tab_home_n@2x.png", ".png", then ".svg"
//   (drawn at twice its nominal size, device pixel ratio 2, for crisp display);
//   a name with an extension ("logo.jpg") is looked up as given, or as a
//   drawing standing in for it ("logo.jpg.svg").
// A missing name gives a null image, quietly. Results are cached in memory.
class Images
{
public:
    static QImage named(const QString &name);
    // The image scaled to `size` (logical pixels; empty: its own size), for icons.
    static QPixmap pixmapNamed(const QString &name, const QSize &size = {});
    // The resource file a name resolves to (empty when missing), for style
    // sheets and other users that need a path rather than an image.
    static QString path(const QString &name);
    static bool exists(const QString &name);
    static void clearCache();
};
