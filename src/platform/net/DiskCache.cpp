/*
 * Calls the network module's disk cache factory, returning null when the module has none.
 */
#include "DiskCache.h"

#include "NetworkModule.h"

DiskCache *DiskCache::create(const QString &directory, qint64 maximumBytes)
{
    const auto factory = NetworkModule::entry<DiskCacheFactory>(kDiskCacheEntry);
    return factory ? factory(directory, maximumBytes) : nullptr;
}
