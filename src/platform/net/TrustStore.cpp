/*
 * Forwards to the network module's entry; false when that entry cannot be resolved.
 */
#include "TrustStore.h"

#include "NetworkModule.h"

bool TrustStore::addAuthorities(const QString &pemPath)
{
    const auto add = NetworkModule::entry<TrustStoreAdd>(kTrustStoreEntry);
    return add && add(pemPath);
}
