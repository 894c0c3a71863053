// ReachabilitySource on QNetworkInformation.
#include "ReachabilitySource.h"

#include <QNetworkInformation>
#include <QPointer>

namespace {

// Maps Qt's reachability one to one onto the program's own enum; the trailing return covers any
// value outside the listed cases.
NetworkReachability reachabilityOf(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Unknown: return NetworkReachability::Unknown;
    case QNetworkInformation::Reachability::Disconnected: return NetworkReachability::Disconnected;
    case QNetworkInformation::Reachability::Local: return NetworkReachability::Local;
    case QNetworkInformation::Reachability::Site: return NetworkReachability::Site;
    case QNetworkInformation::Reachability::Online: return NetworkReachability::Online;
    }
    return NetworkReachability::Unknown;
}

// The same one-to-one mapping for the medium; anything outside the five listed cases becomes
// Unknown.
NetworkMedium mediumOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::Unknown: return NetworkMedium::Unknown;
    case QNetworkInformation::TransportMedium::Ethernet: return NetworkMedium::Ethernet;
    case QNetworkInformation::TransportMedium::Cellular: return NetworkMedium::Cellular;
    case QNetworkInformation::TransportMedium::WiFi: return NetworkMedium::WiFi;
    case QNetworkInformation::TransportMedium::Bluetooth: return NetworkMedium::Bluetooth;
    }
    return NetworkMedium::Unknown;
}

class QtReachabilitySource : public ReachabilitySource
{
public:
    QtReachabilitySource(QNetworkInformation *info, QObject *parent)
        : ReachabilitySource(parent)
        , m_info(info)
    {
        // Both kinds of change reach the same handler, which reads the current values itself
        // through the getters.
        connect(info, &QNetworkInformation::reachabilityChanged, this, &QtReachabilitySource::changed);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &QtReachabilitySource::changed);
    }

    // Qt owns the backend and may end it first when the program ends.
    NetworkReachability reachability() const override
    {
        return m_info ? reachabilityOf(m_info->reachability()) : NetworkReachability::Unknown;
    }
    NetworkMedium transportMedium() const override
    {
        return m_info ? mediumOf(m_info->transportMedium()) : NetworkMedium::Unknown;
    }
    void setChangeHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

private:
    void changed()
    {
        // Run from a copy, so the handler may replace itself through setChangeHandler while it
        // runs.
        if (const std::function<void()> handler = m_handler)
            handler();
    }

    // Reads as null once Qt has destroyed the backend, which the getters turn into Unknown.
    QPointer<QNetworkInformation> m_info;
    std::function<void()> m_handler;
};

} // namespace

extern "C" Q_DECL_EXPORT ReachabilitySource *qx_network_reachability_source(QObject *parent)
{
    // Reuses a backend already loaded; otherwise tries the platform default, then any backend that
    // offers reachability.
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadDefaultBackend())
        info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        info = QNetworkInformation::instance();
    // Null when no backend loads or the one found cannot report reachability, so callers must
    // handle a missing source.
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return nullptr;
    return new QtReachabilitySource(info, parent);
}
