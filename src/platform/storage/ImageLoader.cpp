#include "ImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace {
constexpr int kMemoryCostKiB = 64 * 1024; // 64 MiB of decoded images
constexpr qint64 kDiskBytes = 200ll * 1024 * 1024;

int costOf(const QImage &image)
{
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
    QString dir = cacheDirectory;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    QDir().mkpath(dir);
    m_network = new QNetworkAccessManager(this);
    m_disk = new QNetworkDiskCache(this);
    m_disk->setCacheDirectory(dir);
    m_disk->setMaximumCacheSize(kDiskBytes);
    // The disk cache is read and written here, by URL, rather than through the
    // access manager: images keep their address for life, so an entry is good
    // whatever the server's caching headers said.
}

ImageLoader::~ImageLoader() = default;

void ImageLoader::load(const QUrl &url, QObject *context, Completion done, Caching caching)
{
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

    m_waiting.insert(url, {waiter});
    if (caching == Caching::MemoryOnly)
        m_memoryOnly.insert(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(m_timeout);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(m_ssl ? *m_ssl : QSslConfiguration::defaultConfiguration());
    ++m_networkRequests;
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void ImageLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = reply->request().url();
    const QList<Waiter> waiters = m_waiting.take(url);

    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300))) {
        const QByteArray bytes = reply->readAll();
        image = QImage::fromData(bytes);
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), costOf(image));
            if (!m_memoryOnly.contains(url))
                writeToDisk(url, bytes);
        }
    }
    m_memoryOnly.remove(url);
    for (const Waiter &w : waiters) {
        if (w.done && (!w.hadContext || w.context))
            w.done(image);
    }
}

void ImageLoader::writeToDisk(const QUrl &url, const QByteArray &bytes)
{
    // The cache location may have been emptied from outside (the settings
    // screen clears it whole): lay the folders out again.
    if (!QDir(m_disk->cacheDirectory()).exists(QStringLiteral("prepared")))
        m_disk->setCacheDirectory(m_disk->cacheDirectory());
    m_disk->remove(url);
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    if (QIODevice *device = m_disk->prepare(meta)) {
        device->write(bytes);
        m_disk->insert(device);
    }
}

QImage ImageLoader::storedImage(const QUrl &url)
{
    if (const QImage *hit = m_memory.object(url))
        return *hit;
    if (std::unique_ptr<QIODevice> stored{m_disk->data(url)}) {
        const QImage image = QImage::fromData(stored->readAll());
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), costOf(image));
            return image;
        }
        m_disk->remove(url); // unreadable entry: fetch it again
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
    m_disk->clear();
}

qint64 ImageLoader::diskCacheSize() const
{
    return m_disk->cacheSize();
}

QString ImageLoader::diskCacheDirectory() const
{
    return m_disk->cacheDirectory();
}

void ImageLoader::setTimeout(int ms)
{
    m_timeout = ms;
}

void ImageLoader::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
}
