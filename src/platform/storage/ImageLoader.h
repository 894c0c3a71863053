#pragma once

#include <functional>
#include <optional>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// Loads images named by URL with a memory cache and a disk cache
// (QNetworkDiskCache under the cache location). Concurrent loads of one URL
// share one request. Completions arrive on the main thread; a failed load
// completes with a null image.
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

    void setTimeout(int ms); // per request, 15 s by default
    // TLS settings of the requests (default: QSslConfiguration::defaultConfiguration()
    // at the time of each request, so a CA the application adds there is trusted).
    void setSslConfiguration(const QSslConfiguration &configuration);

    // Test hooks.
    int networkRequestCount() const { return m_networkRequests; }

private:
    void finished(QNetworkReply *reply);
    void writeToDisk(const QUrl &url, const QByteArray &bytes);

    struct Waiter
    {
        QPointer<QObject> context;
        bool hadContext = false;
        Completion done;
    };
    QNetworkAccessManager *m_network = nullptr;
    QNetworkDiskCache *m_disk = nullptr;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QList<Waiter>> m_waiting;
    QSet<QUrl> m_memoryOnly; // downloads on their way that stay off the disk
    int m_timeout = 15000;
    std::optional<QSslConfiguration> m_ssl;
    int m_networkRequests = 0;
};
