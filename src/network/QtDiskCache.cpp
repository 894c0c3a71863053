// DiskCache on Qt's network disk cache, read and written by address rather
// than through an access manager.
#include "DiskCache.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>

#include <memory>

namespace {

class QtDiskCache : public DiskCache
{
public:
    QtDiskCache(const QString &directory, qint64 maximumBytes)
    {
        QDir().mkpath(directory);
        m_cache.setCacheDirectory(directory);
        m_cache.setMaximumCacheSize(maximumBytes);
    }

    std::optional<QByteArray> data(const QUrl &url) override
    {
        const std::unique_ptr<QIODevice> stored{m_cache.data(url)};
        if (!stored)
            return std::nullopt;
        return stored->readAll();
    }

    bool insert(const QUrl &url, const QByteArray &bytes) override
    {
        // The cache location may have been emptied from outside (the settings
        // screen clears it whole): lay the folders out again.
        if (!QDir(m_cache.cacheDirectory()).exists(QStringLiteral("prepared")))
            m_cache.setCacheDirectory(m_cache.cacheDirectory());
        m_cache.remove(url);
        QNetworkCacheMetaData meta;
        meta.setUrl(url);
        meta.setSaveToDisk(true);
        meta.setLastModified(QDateTime::currentDateTimeUtc());
        QIODevice *device = m_cache.prepare(meta);
        if (!device)
            return false;
        device->write(bytes);
        m_cache.insert(device);
        return true;
    }

    bool remove(const QUrl &url) override { return m_cache.remove(url); }
    void clear() override { m_cache.clear(); }
    qint64 size() const override { return m_cache.cacheSize(); }
    QString directory() const override { return m_cache.cacheDirectory(); }
    qint64 maximumSize() const override { return m_cache.maximumCacheSize(); }

private:
    QNetworkDiskCache m_cache;
};

} // namespace

extern "C" Q_DECL_EXPORT DiskCache *qx_network_disk_cache(const QString &directory, qint64 maximumBytes)
{
    return new QtDiskCache(directory, maximumBytes);
}
