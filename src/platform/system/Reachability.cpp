/*
 * Combines a forced status, from the environment or a setter, with an optional backend source into
 * one of four statuses. Changes are reported through a signal and through per-context monitors.
 * The backend comes from a factory at most once; until then, or without one, the status is Wi-Fi.
 * update() compares with the last reported status, so only real changes reach observers.
 */
#include "Reachability.h"

#include "Dispatch.h"

#include <QCoreApplication>

Reachability *Reachability::shared()
{
    // Created without loading the backend and parented to the application.
    static Reachability *reachability = new Reachability(false, QCoreApplication::instance());
    return reachability;
}

Reachability::Reachability(bool loadBackend, QObject *parent)
    : Reachability(&ReachabilitySource::create, loadBackend, parent)
{
}

Reachability::Reachability(SourceFactory sourceFactory, bool loadBackend, QObject *parent)
    : QObject(parent)
    , m_sourceFactory(std::move(sourceFactory))
{
    // The environment variable is read only once, here.
    m_forced = statusForSetting(qEnvironmentVariable("QX_REACHABILITY"));
    // Seeds m_current so that the first update() reports only a real change.
    m_current = status();
    if (loadBackend)
        this->loadBackend();
}

void Reachability::loadBackend()
{
    if (m_backendLoadAttempted)
        return;
    // The attempt is recorded before any early return, so a factory that yields null is never
    // called again.
    m_backendLoadAttempted = true;
    if (m_backend || !m_sourceFactory)
        return;
    ReachabilitySource *source = m_sourceFactory(this);
    if (!source)
        return;
    m_source = source;
    m_backend = true;
    // Later backend changes re-read the source through backendChanged.
    source->setChangeHandler([this] { backendChanged(); });
    m_backendStatus = statusFor(source->reachability(), source->transportMedium());
    update();
    // Monitors started before the backend was there still wait for their first report.
    if (!isKnown())
        return;
    // Ids are collected first and each one looked up again, because a handler may start or stop
    // monitors while it runs.
    QList<quint64> waiting;
    for (const Monitor &m : m_monitors) {
        if (m.context && !m.reported)
            waiting << m.id;
    }
    for (quint64 id : std::as_const(waiting)) {
        auto it = std::find_if(m_monitors.begin(), m_monitors.end(), [id](const Monitor &m) { return m.id == id; });
        if (it == m_monitors.end() || !it->context || it->reported)
            continue;
        // Marking the monitor first makes the deferred first report from startMonitoring skip it.
        it->reported = true;
        Handler handler = it->handler;
        handler(status());
    }
}

Reachability::Status Reachability::status() const
{
    if (m_forced)
        return *m_forced;
    if (m_backend)
        return m_backendStatus;
    // For example, with no force and no backend the result is ViaWiFi while isKnown() is false, so
    // monitors get no first report.
    return ViaWiFi;
}

bool Reachability::isKnown() const
{
    // A forced status counts as known even without a backend.
    return m_forced || (m_backend && m_backendStatus != Unknown);
}

void Reachability::startMonitoring(QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    const quint64 id = m_nextMonitorId++;
    m_monitors.push_back(Monitor{id, context, std::move(handler), false});
    // The first report, like the phone's monitor, comes after the call returns;
    // a backend that has not determined the status yet reports it when it has.
    Dispatch::async(this, [this, id] {
        // The deferred call is bound to this object and finds the monitor by id, so a monitor
        // stopped in the meantime is skipped.
        if (!isKnown())
            return;
        for (Monitor &m : m_monitors) {
            if (m.id == id && m.context && !m.reported) {
                m.reported = true;
                Handler handler = m.handler;
                handler(status());
                return;
            }
        }
    });
}

void Reachability::stopMonitoring(QObject *context)
{
    // Monitors whose context has been destroyed are removed as well.
    std::erase_if(m_monitors, [context](const Monitor &m) { return m.context == context || !m.context; });
}

void Reachability::setForcedStatus(Status status)
{
    // Forcing overrides the backend; update() reports only if the resulting status changes.
    m_forced = status;
    update();
}

void Reachability::clearForcedStatus()
{
    m_forced.reset();
    update();
}

Reachability::Status Reachability::statusFor(NetworkReachability reachability, NetworkMedium medium)
{
    switch (reachability) {
    case NetworkReachability::Unknown: return Unknown;
    // A network whose internet check failed (a local or site network, a
    // captive portal, a blocked probe) still routes to the service, as the
    // phone's general-route check says: reachable.
    case NetworkReachability::Online:
    case NetworkReachability::Local:
    case NetworkReachability::Site: return medium == NetworkMedium::Cellular ? ViaWWAN : ViaWiFi;
    case NetworkReachability::Disconnected: break;
    }
    return NotReachable;
}

std::optional<Reachability::Status> Reachability::statusForSetting(const QString &value)
{
    // Case and surrounding spaces are ignored, so " Offline " forces NotReachable.
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("online"))
        return ViaWiFi;
    if (v == QLatin1String("offline"))
        return NotReachable;
    return std::nullopt;
}

void Reachability::simulateBackendChange(NetworkReachability reachability, NetworkMedium medium)
{
    // Counts as a backend even when none was loaded, so status() follows the simulated value.
    m_backend = true;
    m_backendStatus = statusFor(reachability, medium);
    update();
}

void Reachability::backendChanged()
{
    if (m_source)
        m_backendStatus = statusFor(m_source->reachability(), m_source->transportMedium());
    update();
}

void Reachability::update()
{
    const Status now = status();
    if (now == m_current)
        return;
    m_current = now;
    emit statusChanged(now);
    // Monitors with dead contexts are pruned before reporting.
    std::erase_if(m_monitors, [](const Monitor &m) { return !m.context; });
    QList<quint64> ids;
    for (const Monitor &m : m_monitors)
        ids << m.id;
    for (quint64 id : ids) {
        auto it = std::find_if(m_monitors.begin(), m_monitors.end(), [id](const Monitor &m) { return m.id == id; });
        if (it == m_monitors.end() || !it->context)
            continue;
        // Any report counts as the first one, so a still-pending deferred first report is skipped.
        it->reported = true;
        Handler handler = it->handler;
        handler(now);
    }
}
