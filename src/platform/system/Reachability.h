#pragma once

#include "ReachabilitySource.h"

#include <functional>
#include <optional>
#include <QObject>
#include <QPointer>
#include <vector>

// Whether the network can be reached, in the phone's four statuses, on the
// platform's backend, which the network module loads. Where no backend can be
// loaded (nor the module) the network counts as
// reachable and nothing is ever reported. QX_REACHABILITY=online|offline in
// the environment, or setForcedStatus, forces a status.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum Status {
        Unknown = -1,
        NotReachable = 0,
        ViaWWAN = 1,
        ViaWiFi = 2
    };
    Q_ENUM(Status)

    using Handler = std::function<void(Status)>;

    // The application's monitor. Its backend (a platform plugin, costly to load)
    // is not loaded until loadBackend() is called: the application does that after
    // its first screen has painted. Until then the network counts as reachable.
    static Reachability *shared();

    // `loadBackend` false: behaves as on a machine without a backend until
    // loadBackend() is called.
    explicit Reachability(bool loadBackend = true, QObject *parent = nullptr);
    // Makes the backend when it is loaded; null: the machine has none.
    using SourceFactory = std::function<ReachabilitySource *(QObject *parent)>;
    Reachability(SourceFactory sourceFactory, bool loadBackend, QObject *parent = nullptr);

    // Loads the platform's backend once; monitors that have not had their first
    // report get it now when the status is known, and a change is reported.
    void loadBackend();
    bool backendLoadAttempted() const { return m_backendLoadAttempted; }

    // The forced status, else the backend's; without a backend ViaWiFi
    // (counted as reachable).
    Status status() const;
    // Status 1 or 2.
    bool isReachable() const { return isReachable(status()); }
    // Whether a status counts as online (cellular or Wi-Fi).
    static bool isReachable(Status status) { return status == ViaWWAN || status == ViaWiFi; }
    bool hasBackend() const { return m_backend; }

    // Reports the status on every change, and once soon after the call when it
    // is already known (a backend that has not determined it yet reports later).
    void startMonitoring(QObject *context, Handler handler);
    void stopMonitoring(QObject *context);

    void setForcedStatus(Status status);
    void clearForcedStatus();
    std::optional<Status> forcedStatus() const { return m_forced; }

    // The mapping of the backend's view to the four statuses: Online is Wi-Fi
    // (2) or cellular (1) by transport medium (Wi-Fi where unknown), Unknown is
    // not yet determined (-1), anything short of Online is not reachable (0).
    static Status statusFor(NetworkReachability reachability, NetworkMedium medium);
    // "online" → Wi-Fi, "offline" → not reachable, anything else: no force.
    static std::optional<Status> statusForSetting(const QString &value);

    // Test hook: as if the backend reported this.
    void simulateBackendChange(NetworkReachability reachability, NetworkMedium medium);

signals:
    void statusChanged(Reachability::Status status);

private:
    void backendChanged();
    void update();
    bool isKnown() const;

    struct Monitor
    {
        quint64 id = 0;
        QPointer<QObject> context;
        Handler handler;
        bool reported = false;
    };
    SourceFactory m_sourceFactory;
    QPointer<ReachabilitySource> m_source;
    std::vector<Monitor> m_monitors;
    std::optional<Status> m_forced;
    bool m_backend = false;
    bool m_backendLoadAttempted = false;
    Status m_backendStatus = Unknown;
    Status m_current = Unknown;
    quint64 m_nextMonitorId = 1;
};
