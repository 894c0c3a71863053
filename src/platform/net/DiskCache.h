#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Bytes kept on disk by address, within a bound of bytes (the oldest entries
// go first). The files are those Qt's network disk cache writes, so what an
// earlier version of the client kept stays readable.
class DiskCache
{
public:
    // A cache over `directory` from the network module, or null when the
    // module cannot be loaded (the reason is in NetworkModule::module().errorString()).
    // The caller owns it.
    static DiskCache *create(const QString &directory, qint64 maximumBytes);

    virtual ~DiskCache() = default;

    // The bytes kept under the address; nothing when none are.
    virtual std::optional<QByteArray> data(const QUrl &url) = 0;
    // Keeps the bytes under the address, in place of any kept before. The
    // folder is laid out again when it was removed from outside.
    virtual bool insert(const QUrl &url, const QByteArray &bytes) = 0;
    virtual bool remove(const QUrl &url) = 0;
    virtual void clear() = 0;
    // The bytes the entries take on disk.
    virtual qint64 size() const = 0;
    // The folder, as an absolute path ending with '/'.
    virtual QString directory() const = 0;
    virtual qint64 maximumSize() const = 0;
};

// The module's entry that makes a disk cache.
inline constexpr char kDiskCacheEntry[] = "qx_network_disk_cache";
using DiskCacheFactory = DiskCache *(*)(const QString &directory, qint64 maximumBytes);
