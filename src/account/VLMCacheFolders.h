#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The application's own cache folders, measured and emptied away from the
// main thread: the image loader's disk cache, the photo browser's downloads
// and the web engine's cache. Nothing else under the cache location is ever
// read or removed, since other programs may keep their files there.
class VLMCacheFolders
{
public:
    static QStringList folders();

    // The size of everything below the folders, in bytes: every file and
    // every folder below them at its own file-system size. Links count as
    // nothing and are never followed. A missing folder adds 0.
    static qint64 sizeInBytes(const QStringList &folders);
    // Bytes as the settings row shows them: MiB as a single-precision number.
    static float sizeInMiB(qint64 bytes);
    // "已用%.1fM".
    static QString sizeText(float mib);
    // The row's text right after clearing.
    static QString clearedText() { return QStringLiteral("已用0M"); }

    // Removes every item below the folders; the folders themselves stay, so
    // the caches can go on writing into them. Items that cannot be removed are
    // skipped. A link is removed, never what it points to.
    static void clear(const QStringList &folders);

    // The same on the cache worker (one at a time, in the order asked); `done`
    // runs on the main thread unless `context` is gone by then.
    static void measure(QObject *context, std::function<void(qint64 bytes)> done);
    static void clearAll(QObject *context, std::function<void()> done);

    VLMCacheFolders() = delete;
};
