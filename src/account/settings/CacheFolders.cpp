#include "CacheFolders.h"

#include "ImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {
// One worker, so a measure never races a clear of the same files.
QThreadPool *cacheWorker()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("cacheWorker"));
        return p;
    }();
    return pool;
}

// `guard` is made on the main thread, before the work leaves it.
void onMainThread(const QPointer<QObject> &guard, bool hadContext, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, hadContext, work = std::move(work)] {
            if (hadContext && !guard)
                return;
            work();
        },
        Qt::QueuedConnection);
}

constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
} // namespace

QStringList CacheFolders::folders()
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Without a name of its own the application would be handed the folder
    // every program shares.
    if (root.isEmpty() || QDir(root) == QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)))
        return {};
    return {root};
}

qint64 CacheFolders::sizeInBytes(const QStringList &folders)
{
    qint64 sum = 0;
    for (const QString &folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        QDirIterator it(folder, kEverything, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (!info.isSymLink())
                sum += info.size();
        }
    }
    return sum;
}

float CacheFolders::sizeInMiB(qint64 bytes)
{
    return float(double(bytes) * (1.0 / (1024.0 * 1024.0)));
}

QString CacheFolders::sizeText(float mib)
{
    return QString::asprintf("已用%.1fM", double(mib));
}

void CacheFolders::clear(const QStringList &folders)
{
    for (const QString &folder : folders) {
        QDir dir(folder);
        if (!QFileInfo(folder).isDir())
            continue;
        const QFileInfoList entries = dir.entryInfoList(kEverything);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                dir.remove(entry.fileName());
        }
    }
}

void CacheFolders::measure(QObject *context, std::function<void(qint64)> done)
{
    const QStringList list = folders();
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    cacheWorker()->start([guard, hadContext, list, done = std::move(done)]() mutable {
        const qint64 bytes = sizeInBytes(list);
        onMainThread(guard, hadContext, [bytes, done] { done(bytes); });
    });
}

void CacheFolders::clearAll(QObject *context, std::function<void(qint64)> done)
{
    const QStringList list = folders();
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    cacheWorker()->start([guard, hadContext, list, done = std::move(done)]() mutable {
        clear(list);
        // What could not be removed still counts.
        const qint64 bytes = sizeInBytes(list);
        // The loader's own bookkeeping forgets the files too (its memory
        // cache stays), whether or not the screen that asked is still there.
        onMainThread({}, false, [guard, hadContext, bytes, done] {
            ImageLoader::shared()->clearDisk();
            if (!hadContext || guard)
                done(bytes);
        });
    });
}
