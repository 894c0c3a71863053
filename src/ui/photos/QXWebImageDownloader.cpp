/*
 * Implements the shared downloader: a lookup tries the memory cache, then the key's file, then a
 * download. Requests for a key already downloading join that operation; each gets its own caller
 * id and callback, kept in a Flight under the operation. Operations start from the event loop on a
 * transport made lazily on a dedicated network thread; their one result reaches finished(), which
 * answers every caller, drops the flight and the key's join entry, and stores a successful image.
 * A cancelled operation signals forget(), which removes it the same way without answering anyone.
 * File writes run on a one-thread pool.
 */
#include "QXWebImageDownloader.h"

#include "PhoneApplication.h"

#include "HttpTransport.h"
#include "ImageExtension.h"
#include "NetworkModule.h"
#include "NotificationCenter.h"
#include "QXWebImageDownloadOperation.h"
#include "StringExtension.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <limits>
#include <memory>

QXWebImageDownloader *QXWebImageDownloader::sharedInstance()
{
    // Made on first use and never deleted.
    static QXWebImageDownloader *shared = new QXWebImageDownloader;
    return shared;
}

QString QXWebImageDownloader::defaultCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("com.qxwebimagedownloader"));
}

QString QXWebImageDownloader::memoryWarningNotification()
{
    return PhoneApplication::didReceiveMemoryWarningNotification();
}

QXWebImageDownloader::QXWebImageDownloader(const QString &cacheDirectory, QObject *parent)
    : QObject(parent)
    , m_cacheDirectory(cacheDirectory.isEmpty() ? defaultCacheDirectory() : cacheDirectory)
    , m_ioQueue(new QThreadPool(this))
    , m_networkThread(new QThread(this))
    , m_networkHost(new QObject)
{
    m_networkThread->setObjectName(QStringLiteral("com.qxwebimagedownloader.network"));
    // Objects made with the host as parent, such as the transport, live on the network thread and
    // get their events there.
    m_networkHost->moveToThread(m_networkThread);
    // The host is deleted on its own thread when that thread finishes.
    connect(m_networkThread, &QThread::finished, m_networkHost, &QObject::deleteLater);
    m_networkThread->start();
    // The cost is the pixel count, within a bound: the photo browser keeps
    // its recent pictures, not every picture it ever showed.
    m_webImageCache.setMaxCost(kMemoryCacheMaxPixels);
    m_ioQueue->setMaxThreadCount(1); // one writer: writes land in order
    m_ioQueue->setObjectName(QStringLiteral("com.qxwebimagedownloader.io"));
    createDefaultCachePath();
    // A platform memory warning empties the memory cache and the join table.
    NotificationCenter::defaultCenter()->addObserver(this, memoryWarningNotification(),
                                                     [this](const Notification &) { clearMemory(); });
}

QXWebImageDownloader::~QXWebImageDownloader()
{
    // Operations first: their aborts go to the network thread before it stops.
    qDeleteAll(findChildren<QXWebImageDownloadOperation *>(Qt::FindDirectChildrenOnly));
    // quit() then wait() lets the thread's event loop stop; waitForDone() lets queued file writes
    // finish before the pool, a child, is destroyed.
    m_networkThread->quit();
    m_networkThread->wait();
    m_ioQueue->waitForDone();
}

QString QXWebImageDownloader::cacheKeyForURL(const QUrl &url)
{
    // The key is the address's fully percent-encoded text; an empty address gives an empty key,
    // which every lookup and save below treats as nothing.
    return url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
}

QString QXWebImageDownloader::cacheFileForKey(const QString &key) const
{
    return QDir(m_cacheDirectory).filePath(StringExtension::md5String16(key));
}

void QXWebImageDownloader::createDefaultCachePath()
{
    if (!QFileInfo(m_cacheDirectory).isDir())
        QDir().mkpath(m_cacheDirectory);
}

QImage QXWebImageDownloader::imageFromMemoryCacheForKey(const QString &key) const
{
    // Null once QCache has evicted the key; the returned QImage is an implicitly shared copy.
    const QImage *image = m_webImageCache.object(key);
    return image ? *image : QImage();
}

QImage QXWebImageDownloader::diskImageForKey(const QString &key) const
{
    if (key.isEmpty())
        return QImage();
    return ImageExtension::imageWithContentsOfFile(cacheFileForKey(key));
}

QImage QXWebImageDownloader::imageFromDiskCacheForKey(const QString &key)
{
    QImage image = imageFromMemoryCacheForKey(key);
    if (!image.isNull())
        return image;
    image = diskImageForKey(key);
    // Promoted to memory only while memory caching is on.
    if (!image.isNull() && m_shouldCacheImagesInMemory)
        saveImage(image, key);
    return image;
}

void QXWebImageDownloader::saveImage(const QImage &image, const QString &key)
{
    // The first image stored under a key stays; later ones are not swapped in.
    if (image.isNull() || key.isEmpty() || m_webImageCache.contains(key))
        return;
    // Cost is the pixel count: a 2000x1500 image costs 3,000,000 of the 16,777,216 bound, so five
    // such fit before the least recently used go. QCache refuses, and deletes, an object costing
    // more than the whole bound, such as 5000x4000.
    m_webImageCache.insert(key, new QImage(image), qsizetype(image.width()) * image.height());
}

void QXWebImageDownloader::saveImage(const QByteArray &data, const QString &key)
{
    if (data.isEmpty() || key.isEmpty() || m_webImageCache.contains(key))
        return;
    const QString file = cacheFileForKey(key);
    // An existing file is not rewritten.
    if (QFile::exists(file))
        return;
    const QString folder = m_cacheDirectory;
    m_ioQueue->start([folder, file, data] {
        // The folder may have been emptied from outside (a cache clean-up).
        QDir().mkpath(folder);
        // QSaveFile writes to a temporary file and renames it on commit, so a short write is
        // discarded and no half-written file appears.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size())
            out.commit();
    });
}

void QXWebImageDownloader::saveImage(const QImage &image, const QString &key, bool toDisk)
{
    if (toDisk && !image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        saveImage(png, key);
    }
    // Memory after disk: the byte save skips keys already in memory, so the reverse order would
    // never write the file.
    saveImage(image, key);
}

void QXWebImageDownloader::waitForDiskWrites()
{
    m_ioQueue->waitForDone();
}

void QXWebImageDownloader::clearMemory()
{
    m_webImageCache.clear();
    // Later requests for a running key start a new transfer, while the running ones keep their
    // flights and still answer their callers.
    m_downloadOperations.clear();
}

QXWebImageDownloadOperation *QXWebImageDownloader::downloadImageWithURLShared(const QUrl &url, Completed completed,
                                                                              int option, int *caller)
{
    return sharedInstance()->downloadImageWithURL(url, std::move(completed), option, caller);
}

QXWebImageDownloadOperation *QXWebImageDownloader::downloadImageWithURL(const QUrl &url, Completed completed,
                                                                        int option, int *caller)
{
    // 0 means no id; ids handed out start at 1.
    if (caller)
        *caller = 0;
    const QString key = cacheKeyForURL(url);
    // Answered at once with a null image, before any cache or network work.
    if (key.isEmpty() || !url.isValid()) {
        // Nothing to fetch: answered as a failed download, without a transfer.
        if (completed)
            completed(QImage(), QByteArray(), url);
        return nullptr;
    }
    const QImage cached = imageFromDiskCacheForKey(key);
    // A cache hit answers synchronously with empty bytes and no operation, so there is nothing to
    // cancel.
    if (!cached.isNull()) {
        if (completed)
            completed(cached, QByteArray(), url);
        return nullptr;
    }

    // Every request that reaches the network, joining or not, gets a fresh id.
    const int id = m_nextCaller++;
    if (caller)
        *caller = id;
    // A join entry is used only while its operation is alive and still has a flight.
    if (QXWebImageDownloadOperation *running = m_downloadOperations.value(key);
        running && m_flights.contains(running)) {
        m_flights[running].callers.append({id, std::move(completed)});
        return running;
    }

    // The callback is built before the operation exists, so it reads the pointer through a shared
    // holder filled just after; it is null if the operation is gone.
    auto holder = std::make_shared<QPointer<QXWebImageDownloadOperation>>();
    auto *operation = new QXWebImageDownloadOperation(
        url,
        [this, key, holder](const QImage &image, const QByteArray &data, bool statusOk, const QString &) {
            finished(key, *holder, image, data, statusOk);
        },
        this);
    *holder = operation;
    // A cancel removes the flight and deletes the operation, with no answer to anyone.
    connect(operation, &QXWebImageDownloadOperation::cancelled, this, [this, operation] { forget(operation); });
    Flight flight;
    flight.key = key;
    flight.callers.append({id, std::move(completed)});
    flight.option = option;
    m_flights.insert(operation, flight);
    m_downloadOperations.insert(key, operation);
    // Like an operation queue: the transfer starts from the event loop, so a
    // cancel right after this call starts none.
    QMetaObject::invokeMethod(
        this,
        [this, guard = QPointer<QXWebImageDownloadOperation>(operation)] {
            // The guard skips an operation deleted before the event loop got here.
            if (guard)
                guard->main(transport());
        },
        Qt::QueuedConnection);
    return operation;
}

void QXWebImageDownloader::cancel(QXWebImageDownloadOperation *operation, int caller)
{
    auto it = m_flights.find(operation);
    if (it == m_flights.end())
        return;
    // Only this id is removed; an unknown id removes nothing.
    it->callers.removeIf([caller](const QPair<int, Completed> &c) { return c.first == caller; });
    // The transfer stops once nobody waits for it.
    if (it->callers.isEmpty())
        operation->cancel();
}

HttpTransport *QXWebImageDownloader::transport()
{
    // Tried once: when the module fails to load the transport stays null, and every operation
    // fails with "network unavailable".
    if (!m_transportTried) {
        m_transportTried = true;
        // The module is loaded here, on the main thread, where every other
        // load of it happens too; the transport is made where it will run.
        if (NetworkModule::load()) {
            // The main thread blocks until the transport exists on the network thread; called from
            // the network thread itself this would deadlock.
            QMetaObject::invokeMethod(
                m_networkHost, [this] { m_transport = HttpTransport::create(m_networkHost); },
                Qt::BlockingQueuedConnection);
        }
    }
    return m_transport;
}

void QXWebImageDownloader::forget(QXWebImageDownloadOperation *operation)
{
    // take() yields an empty Flight for an unknown operation, whose empty key matches no join
    // entry.
    const Flight flight = m_flights.take(operation);
    if (m_downloadOperations.value(flight.key) == operation)
        m_downloadOperations.remove(flight.key);
    operation->deleteLater();
}

void QXWebImageDownloader::finished(const QString &key, QXWebImageDownloadOperation *operation, const QImage &image,
                                    const QByteArray &data, bool statusOk)
{
    ++m_count;
    // Logged in whole KiB, e.g. 150,000 bytes logs 146.
    qInfo("count: %d, down load image data: %lld", m_count, static_cast<long long>(data.size() / 1024));

    // The holder's pointer is null if the operation was already deleted; then no caller is
    // answered.
    const Flight flight = operation ? m_flights.take(operation) : Flight();
    if (operation) {
        if (m_downloadOperations.value(key) == operation)
            m_downloadOperations.remove(key);
        operation->deleteLater();
    }
    const QUrl url = operation ? operation->url() : QUrl(key);
    // Every joined caller gets the same image and an empty byte array.
    for (const auto &caller : flight.callers) {
        if (caller.second)
            caller.second(image, QByteArray(), url);
    }
    const int option = flight.option;
    // Only a real picture from a successful reply is kept.
    if (image.isNull() || !statusOk)
        return;
    // Bytes before the image, because the byte save skips a key already in memory.
    if (option == MemoryAndDisk)
        saveImage(data, key);
    if (option == MemoryOnly || option == MemoryAndDisk)
        saveImage(image, key);
}
