#pragma once

#include <QString>

// The certificate authorities every TLS connection of the process trusts.
namespace TrustStore {
// Adds those in the PEM file at `pemPath` beside the system's. False when the
// file holds none or the network module cannot be loaded.
bool addAuthorities(const QString &pemPath);
} // namespace TrustStore

// The module's entry behind it.
inline constexpr char kTrustStoreEntry[] = "qx_network_add_authorities";
using TrustStoreAdd = bool (*)(const QString &pemPath);
