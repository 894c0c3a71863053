#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The application's cache location, measured and emptied away from the main
// thread: the image loader's disk cache, the photo browser's downloads, the
// web engine's cache and whatever else the application keeps there. Nothing
// outside it is ever read or removed, and links inside it are never followed.
class CacheFolders
{
public:
    // The application's own cache location (none when the platform gives only
    // the shared one, which other programs use as well).
    static QStringList folders();

    // The size of everything below the folders, in bytes: every file and
    // every folder below them at its own file-system size. Links count as
    // nothing and are never followed. A missing folder adds 0.
    static qint64 sizeInBytes(const QStringList &folders);
    // Bytes as the settings row shows them: MiB as a single-precision number.
    static float sizeInMiB(qint64 bytes);
    // "已用%.1fM".
    static QString sizeText(float mib);

    // Removes every item below the folders; the folders themselves stay, so
    // the caches can go on writing into them. Items that cannot be removed are
    // skipped. A link is removed, never what it points to.
    static void clear(const QStringList &folders);

    // The same on the cache worker (one at a time, in the order asked); `done`
    // runs on the main thread unless `context` is gone by then.
    static void measure(QObject *context, std::function<void(qint64 bytes)> done);
    // `done` gets the size measured once the clearing is over.
    static void clearAll(QObject *context, std::function<void(qint64 bytes)> done);

    CacheFolders() = delete;
};
