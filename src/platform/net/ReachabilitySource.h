#pragma once

#include <QObject>

#include <functional>

// What the platform's network backend says, in its own terms.
enum class NetworkReachability {
    Unknown,      // not determined yet
    Disconnected, // no network at all
    Local,        // a local network, no route beyond it
    Site,         // a site's network, no internet found
    Online,
};

enum class NetworkMedium {
    Unknown,
    Ethernet,
    Cellular,
    WiFi,
    Bluetooth,
};

// The platform's reachability backend, as the network module loads it: the
// default backend, else one that reports reachability.
class ReachabilitySource : public QObject
{
public:
    // A source from the network module, or null when the module cannot be
    // loaded or the platform offers no backend that reports reachability.
    static ReachabilitySource *create(QObject *parent);

    using QObject::QObject;
    virtual NetworkReachability reachability() const = 0;
    virtual NetworkMedium transportMedium() const = 0;
    // Called whenever either of them changes.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

// The module's entry that makes a source.
inline constexpr char kReachabilitySourceEntry[] = "qx_network_reachability_source";
using ReachabilitySourceFactory = ReachabilitySource *(*)(QObject *parent);
