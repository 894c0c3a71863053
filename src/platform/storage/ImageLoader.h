#pragma once

#include <functional>
#include <memory>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

class DiskCache;
class HttpExchange;
class HttpTransport;

// Loads images named by URL with a memory cache and a disk cache (under the
// cache location). Concurrent loads of one URL share one request. Completions
// arrive on the main thread; a failed load completes with a null image. Both
// the requests and the disk cache come from the network module, made on first
// use: without the module every download fails and images stay in memory only.
class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage &image)>;
    // Where a downloaded image is kept: memory and disk, or memory only.
    enum class Caching {
        MemoryAndDisk,
        MemoryOnly
    };

    static ImageLoader *shared();

    // `cacheDirectory` empty: "<cache location>/images".
    explicit ImageLoader(const QString &cacheDirectory = {}, QObject *parent = nullptr);
    ~ImageLoader() override;

    // `done` is not called once `context` is destroyed (context may be null).
    // A memory-cache hit completes synchronously.
    void load(const QUrl &url, QObject *context, Completion done, Caching caching = Caching::MemoryAndDisk);

    QImage cachedImage(const QUrl &url) const; // memory cache only
    // The image kept under the address, from memory, else from disk (then
    // kept in memory too); null when neither holds one. No download.
    QImage storedImage(const QUrl &url);
    // Keeps an image (a prepared copy) under the address, in memory and on disk.
    void store(const QUrl &url, const QImage &image);
    void clearMemory();
    void clearDisk();
    qint64 diskCacheSize() const;
    QString diskCacheDirectory() const;

    // Per request, 15 s by default. Requests trust what every TLS connection
    // of the process trusts (the application's own CA included).
    void setTimeout(int ms);

    // Test hooks.
    int networkRequestCount() const { return m_networkRequests; }

private:
    void finished(const QUrl &url, HttpExchange *exchange);
    void writeToDisk(const QUrl &url, const QByteArray &bytes);
    DiskCache *disk() const; // made on first use

    struct Waiter
    {
        QPointer<QObject> context;
        bool hadContext = false;
        Completion done;
    };
    QString m_diskDirectory;
    mutable std::unique_ptr<DiskCache> m_disk;
    mutable bool m_diskTried = false;
    HttpTransport *m_network = nullptr;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QList<Waiter>> m_waiting;
    QSet<QUrl> m_memoryOnly; // downloads on their way that stay off the disk
    int m_timeout = 15000;
    int m_networkRequests = 0;
};
