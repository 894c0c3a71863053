#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class HttpTransport;
class QThread;
class QThreadPool;
class QXWebImageDownloadOperation;

// The photo browser's own image downloader: a memory cache, a disk cache of
// one file per address (named by the MD5 of the address) in
// "<cache location>/com.qxwebimagedownloader", and a table of the downloads in
// flight, so one address is fetched once however many callers ask for it.
// Every result is handed back on the main thread; decoding and cache writes
// run off it.
class QXWebImageDownloader : public QObject
{
    Q_OBJECT
public:
    // What a finished download keeps. Any other value keeps nothing.
    enum Option {
        MemoryOnly = 1,
        MemoryAndDisk = 2
    };
    // The image (null when the transfer failed or the bytes are no image), a
    // second value that is always empty (the bytes stay with the cache) and
    // the address.
    using Completed = std::function<void(const QImage &image, const QByteArray &data, const QUrl &url)>;

    // The memory cache's bound, in pixels (an image costs its pixel count):
    // about 64 MiB of decoded 32-bit images. The oldest go first.
    static constexpr qsizetype kMemoryCacheMaxPixels = qsizetype(16) * 1024 * 1024;

    static QXWebImageDownloader *sharedInstance();
    // `cacheDirectory` empty: the default folder under the cache location.
    explicit QXWebImageDownloader(const QString &cacheDirectory = {}, QObject *parent = nullptr);
    ~QXWebImageDownloader() override;

    // The address's text as it stands; empty for an address without one.
    static QString cacheKeyForURL(const QUrl &url);

    // Fetches or finds one image. From a cache: `completed` runs before this
    // returns and the answer is null. Otherwise the download in flight for the
    // address (a new one, or the one this request joins: every caller that
    // joins is answered). `caller` (optional) receives the id with which
    // cancel(operation, caller) withdraws just this request.
    QXWebImageDownloadOperation *downloadImageWithURL(const QUrl &url, Completed completed, int option = MemoryAndDisk,
                                                      int *caller = nullptr);
    static QXWebImageDownloadOperation *downloadImageWithURLShared(const QUrl &url, Completed completed,
                                                                   int option = MemoryAndDisk, int *caller = nullptr);

    // Withdraws one caller; the transfer stops once no caller is left.
    void cancel(QXWebImageDownloadOperation *operation, int caller);

    QImage imageFromMemoryCacheForKey(const QString &key) const;
    // Memory first, else the key's file (then kept in memory as well).
    QImage imageFromDiskCacheForKey(const QString &key);
    QImage diskImageForKey(const QString &key) const;
    // Into the memory cache, unless the key has an entry there already.
    void saveImage(const QImage &image, const QString &key);
    // The bytes into the key's file (atomically, on the writer thread), unless
    // the key already has an image.
    void saveImage(const QByteArray &data, const QString &key);
    // The image's PNG encoding to disk when asked, then into memory.
    void saveImage(const QImage &image, const QString &key, bool toDisk);

    // Empties the memory cache and forgets the downloads in flight (they go on).
    void clearMemory();
    // Makes the cache folder when it is not there.
    void createDefaultCachePath();
    QString defaultCahePath() const { return m_cacheDirectory; }
    // The folder the shared instance keeps its files in.
    static QString defaultCacheDirectory();
    QString cacheFileForKey(const QString &key) const;

    bool shouldCacheImagesInMemory() const { return m_shouldCacheImagesInMemory; }
    void setShouldCacheImagesInMemory(bool on) { m_shouldCacheImagesInMemory = on; }
    // Downloads finished since start, failures included.
    int count() const { return m_count; }
    int downloadsInFlight() const { return int(m_downloadOperations.size()); }
    // Blocks until every queued cache-file write is done (tests, shutdown).
    void waitForDiskWrites();

    // The name of the notification on which the memory cache empties: the
    // platform's memory warning.
    static QString memoryWarningNotification();
    qsizetype memoryCachePixels() const { return m_webImageCache.totalCost(); }

private:
    struct Flight
    {
        QString key;
        QList<QPair<int, Completed>> callers;
        int option = MemoryAndDisk;
    };

    void finished(const QString &key, QXWebImageDownloadOperation *operation, const QImage &image,
                  const QByteArray &data, bool statusOk);
    void forget(QXWebImageDownloadOperation *operation);
    HttpTransport *transport();

    QString m_cacheDirectory;
    bool m_shouldCacheImagesInMemory = true;
    int m_count = 0;
    int m_nextCaller = 1;
    QCache<QString, QImage> m_webImageCache;
    QThreadPool *m_ioQueue = nullptr;
    // The transfers run on a thread of their own, so a large reply costs the
    // main thread nothing. The transport lives there, a child of the host;
    // it is made for the first download.
    QThread *m_networkThread = nullptr;
    QObject *m_networkHost = nullptr;
    HttpTransport *m_transport = nullptr;
    bool m_transportTried = false;
    // The downloads new requests join, by cache key; a memory warning empties it.
    QHash<QString, QPointer<QXWebImageDownloadOperation>> m_downloadOperations;
    // Every download still running, with whom it answers.
    QHash<QXWebImageDownloadOperation *, Flight> m_flights;
};
