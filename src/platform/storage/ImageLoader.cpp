/*
 * Serves images by URL from three layers in turn: a memory cache of decoded images, a disk cache
 * of raw bytes, and a download. load() checks memory, joins a download already running for the
 * same URL, then reads the disk, and only then sends a request. finished() decodes the reply,
 * fills both caches and completes every waiter queued under that URL. m_waiting ties each request
 * to its callers, so a URL has at most one download at a time. The disk cache and the transport
 * are made lazily and may stay null.
 */
#include "ImageLoader.h"

#include "DiskCache.h"
#include "HttpTransport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QStandardPaths>

namespace {
// QCache costs are counted in KiB here, so this caps the decoded images at 65536 units.
constexpr int kMemoryCostKiB = 64 * 1024; // 64 MiB of decoded images
constexpr qint64 kDiskBytes = 200ll * 1024 * 1024;

int costOf(const QImage &image)
{
    // Cost is the decoded size in KiB, at least 1 so tiny images still count; a 100x100 ARGB32
    // image is 40000 bytes, which gives a cost of 39.
    return qMax<int>(1, int(image.sizeInBytes() / 1024));
}
} // namespace

ImageLoader *ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader({}, QCoreApplication::instance());
    return loader;
}

ImageLoader::ImageLoader(const QString &cacheDirectory, QObject *parent)
    : QObject(parent)
    , m_memory(kMemoryCostKiB)
{
    m_diskDirectory = cacheDirectory;
    if (m_diskDirectory.isEmpty())
        m_diskDirectory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    // The disk cache is read and written here, by URL, rather than by the
    // requests: images keep their address for life, so an entry is good
    // whatever the server's caching headers said.
}

ImageLoader::~ImageLoader() = default;

DiskCache *ImageLoader::disk() const
{
    // Creation is tried only once; if DiskCache::create returns null, later calls keep returning
    // null without retrying.
    if (!m_diskTried) {
        m_diskTried = true;
        m_disk.reset(DiskCache::create(m_diskDirectory, kDiskBytes));
    }
    return m_disk.get();
}

void ImageLoader::load(const QUrl &url, QObject *context, Completion done, Caching caching)
{
    // hadContext tells "no context given" apart from "context destroyed", since the QPointer reads
    // null in both cases.
    Waiter waiter{context, context != nullptr, std::move(done)};
    auto complete = [](const Waiter &w, const QImage &image) {
        if (w.done && (!w.hadContext || w.context))
            w.done(image);
    };

    if (!url.isValid() || url.isEmpty()) {
        complete(waiter, {});
        return;
    }
    if (const QImage *hit = m_memory.object(url)) {
        complete(waiter, *hit);
        return;
    }
    // A download for this URL is already running, so this caller waits on it; this caller's
    // caching choice is not recorded.
    auto pending = m_waiting.find(url);
    if (pending != m_waiting.end()) {
        pending->append(waiter);
        return;
    }

    const QImage stored = storedImage(url);
    if (!stored.isNull()) {
        complete(waiter, stored);
        return;
    }

    // The transport is made on first need, and creation is tried again on each load while it stays
    // null.
    if (!m_network)
        m_network = HttpTransport::create(this);
    if (!m_network) {
        complete(waiter, {}); // no network module: as on a machine without network
        return;
    }
    // Registered before send, so finished() finds the waiters whenever it runs.
    m_waiting.insert(url, {waiter});
    if (caching == Caching::MemoryOnly)
        m_memoryOnly.insert(url);
    HttpRequest request;
    request.url = url;
    request.transferTimeoutMs = m_timeout;
    // Pictures may be served from another host, though never down to plain http.
    request.redirects = HttpRequest::Redirects::NoLessSafe;
    ++m_networkRequests;
    HttpExchange::Events events;
    events.finished = [this, url](HttpExchange *exchange) { finished(url, exchange); };
    m_network->send(request, std::move(events));
}

void ImageLoader::finished(const QUrl &url, HttpExchange *exchange)
{
    // take() removes the entry, so a load that arrives after this starts a fresh lookup instead of
    // joining.
    const QList<Waiter> waiters = m_waiting.take(url);

    QImage image;
    const int status = exchange->statusCode();
    // Status 0 counts as success, as do 200 to 299; anything else leaves the image null.
    if (exchange->succeeded() && (status == 0 || (status >= 200 && status < 300))) {
        const QByteArray bytes = exchange->readAll();
        image = QImage::fromData(bytes);
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), costOf(image));
            if (!m_memoryOnly.contains(url))
                writeToDisk(url, bytes);
        }
    }
    // Deletion is deferred because finished() is called from the exchange's own event.
    exchange->deleteLater();
    m_memoryOnly.remove(url);
    // Every waiter gets the same image, a null one on failure, unless its context has gone.
    for (const Waiter &w : waiters) {
        if (w.done && (!w.hadContext || w.context))
            w.done(image);
    }
}

void ImageLoader::writeToDisk(const QUrl &url, const QByteArray &bytes)
{
    if (DiskCache *cache = disk())
        cache->insert(url, bytes);
}

QImage ImageLoader::storedImage(const QUrl &url)
{
    if (const QImage *hit = m_memory.object(url))
        return *hit;
    DiskCache *cache = disk();
    // With no disk cache the lookup is skipped and the result is null.
    if (const std::optional<QByteArray> stored = cache ? cache->data(url) : std::nullopt) {
        const QImage image = QImage::fromData(*stored);
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), costOf(image));
            return image;
        }
        cache->remove(url); // unreadable entry: fetch it again
    }
    return {};
}

void ImageLoader::store(const QUrl &url, const QImage &image)
{
    if (!url.isValid() || image.isNull())
        return;
    m_memory.insert(url, new QImage(image), costOf(image));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Re-encoded as PNG; if saving fails, the image stays in memory only.
    if (image.save(&buffer, "PNG"))
        writeToDisk(url, bytes);
}

QImage ImageLoader::cachedImage(const QUrl &url) const
{
    if (const QImage *hit = m_memory.object(url))
        return *hit;
    return {};
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::clearDisk()
{
    if (DiskCache *cache = disk())
        cache->clear();
}

qint64 ImageLoader::diskCacheSize() const
{
    DiskCache *cache = disk();
    return cache ? cache->size() : 0;
}

QString ImageLoader::diskCacheDirectory() const
{
    DiskCache *cache = disk();
    // With no disk cache, the configured directory is reported instead.
    return cache ? cache->directory() : m_diskDirectory;
}

void ImageLoader::setTimeout(int ms)
{
    // Applies to requests sent after this call.
    m_timeout = ms;
}
