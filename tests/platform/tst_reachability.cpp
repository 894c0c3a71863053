/*
 * Tests Reachability, which turns a backend's view (a reachability level plus a transport medium)
 * into one of four statuses and reports changes to monitors. The status can also be forced, by a
 * setting string, by the QX_REACHABILITY environment variable or by setForcedStatus, and a forced
 * status overrides the backend until it is cleared. The backend comes from a factory the first
 * time loadBackend is called. While there is none, the network counts as reachable. Each monitor
 * is tied to a context object and gets a report only when the status changes, never from inside
 * startMonitoring, and the reports stop once its context is destroyed. FakeReachabilitySource lets
 * the tests push backend views through the change handler that Reachability installs.
 */
#include <QtTest>

#include "Reachability.h"

using R = NetworkReachability;
using M = NetworkMedium;

namespace {
// A platform backend whose view the test sets.
class FakeReachabilitySource : public ReachabilitySource
{
public:
    // Starts from the given view, which Reachability reads when it loads the backend.
    FakeReachabilitySource(R reachability, M medium, QObject *parent)
        : ReachabilitySource(parent)
        , m_reachability(reachability)
        , m_medium(medium)
    {
    }
    R reachability() const override { return m_reachability; }
    M transportMedium() const override { return m_medium; }
    // Holds the handler that Reachability installs; report calls it.
    void setChangeHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    void report(R reachability, M medium)
    {
        // The new view is stored before the handler runs, so the handler reads the updated values.
        m_reachability = reachability;
        m_medium = medium;
        // Before a handler is installed, reports change the view silently.
        if (m_handler)
            m_handler();
    }

private:
    R m_reachability;
    M m_medium;
    std::function<void()> m_handler;
};
} // namespace

class tst_Reachability : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        // Statuses are compared as ints so that every row checks plain values.
        QTest::addColumn<int>("status");
        // Unknown reachability gives Unknown whatever the medium.
        QTest::newRow("unknown") << R::Unknown << M::Unknown << int(Reachability::Unknown);
        QTest::newRow("unknown wifi") << R::Unknown << M::WiFi << int(Reachability::Unknown);
        QTest::newRow("disconnected") << R::Disconnected << M::Unknown << int(Reachability::NotReachable);
        // The internet check failed, yet the network routes: the service may answer.
        QTest::newRow("local only") << R::Local << M::Ethernet << int(Reachability::ViaWiFi);
        QTest::newRow("site only") << R::Site << M::WiFi << int(Reachability::ViaWiFi);
        // Cellular gives ViaWWAN; every other medium, including Ethernet and Unknown, gives
        // ViaWiFi.
        QTest::newRow("site over cellular") << R::Site << M::Cellular << int(Reachability::ViaWWAN);
        QTest::newRow("online wifi") << R::Online << M::WiFi << int(Reachability::ViaWiFi);
        QTest::newRow("online ethernet") << R::Online << M::Ethernet << int(Reachability::ViaWiFi);
        QTest::newRow("online medium unknown") << R::Online << M::Unknown << int(Reachability::ViaWiFi);
        QTest::newRow("online cellular") << R::Online << M::Cellular << int(Reachability::ViaWWAN);
    }
    void mapping()
    {
        QFETCH(R, reachability);
        QFETCH(M, medium);
        QFETCH(int, status);
        QCOMPARE(int(Reachability::statusFor(reachability, medium)), status);
    }

    void setting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status"); // -2: no force
        QTest::newRow("online") << "online" << int(Reachability::ViaWiFi);
        QTest::newRow("offline") << "offline" << int(Reachability::NotReachable);
        // The setting is trimmed and compared ignoring case.
        QTest::newRow("case and spaces") << " Offline " << int(Reachability::NotReachable);
        // Empty or unrecognised values force nothing: statusForSetting returns an empty optional,
        // shown as -2.
        QTest::newRow("empty") << "" << -2;
        QTest::newRow("other") << "maybe" << -2;
    }
    void setting()
    {
        QFETCH(QString, value);
        QFETCH(int, status);
        const auto forced = Reachability::statusForSetting(value);
        QCOMPARE(forced ? int(*forced) : -2, status);
    }

    void withoutBackendStaysReachableAndNeverReports()
    {
        Reachability reachability(false);
        QVERIFY(!reachability.hasBackend());
        // With no backend, the network counts as reachable.
        QVERIFY(reachability.isReachable());
        QList<int> reports;
        QObject context;
        reachability.startMonitoring(&context, [&](Reachability::Status s) { reports << s; });
        // Waits long enough for any deferred first report to arrive, and none comes.
        QTest::qWait(20);
        QVERIFY(reports.isEmpty());
    }

    void forcedStatusReportsEachChange()
    {
        Reachability reachability(false);
        QList<int> reports;
        QObject context;
        reachability.startMonitoring(&context, [&](Reachability::Status s) { reports << s; });
        reachability.setForcedStatus(Reachability::NotReachable);
        QVERIFY(!reachability.isReachable());
        // Setting the same status again sends no report.
        reachability.setForcedStatus(Reachability::NotReachable); // no change, no report
        reachability.setForcedStatus(Reachability::ViaWWAN);
        QVERIFY(reachability.isReachable());
        QCOMPARE(reports, (QList<int>{Reachability::NotReachable, Reachability::ViaWWAN}));
        QTest::qWait(10); // the first-report path must not repeat what was reported already
        QCOMPARE(reports.size(), 2);
    }

    void forcedStatusIsReportedOnceAfterStarting()
    {
        Reachability reachability(false);
        reachability.setForcedStatus(Reachability::NotReachable);
        QList<int> reports;
        QObject context;
        reachability.startMonitoring(&context, [&](Reachability::Status s) { reports << s; });
        // The first report is deferred until after startMonitoring returns, then arrives exactly
        // once.
        QVERIFY(reports.isEmpty()); // never from inside startMonitoring
        QTRY_COMPARE(reports, (QList<int>{Reachability::NotReachable}));
    }

    void backendChangesAreReportedUntilTheContextDies()
    {
        Reachability reachability(false);
        // Seeds an Unknown view before monitoring, so there is no determined status to report at
        // the start.
        reachability.simulateBackendChange(R::Unknown, M::Unknown);
        auto *context = new QObject;
        QList<int> reports;
        reachability.startMonitoring(context, [&](Reachability::Status s) { reports << s; });
        QTest::qWait(10);
        QVERIFY(reports.isEmpty()); // not determined yet: nothing to report at the start

        reachability.simulateBackendChange(R::Online, M::WiFi);
        reachability.simulateBackendChange(R::Online, M::Cellular);
        reachability.simulateBackendChange(R::Disconnected, M::Unknown);
        reachability.simulateBackendChange(R::Unknown, M::Unknown);
        QCOMPARE(reports, (QList<int>{2, 1, 0, -1}));
        // An Unknown status does not count as reachable.
        QVERIFY(!reachability.isReachable());

        // A forced status wins over the backend until cleared.
        reachability.setForcedStatus(Reachability::ViaWiFi);
        reachability.simulateBackendChange(R::Disconnected, M::Unknown);
        // The forced ViaWiFi holds even though the backend now says Disconnected; clearing it
        // reveals NotReachable.
        QCOMPARE(reachability.status(), Reachability::ViaWiFi);
        reachability.clearForcedStatus();
        QCOMPARE(reachability.status(), Reachability::NotReachable);
        // Forcing reported 2 and clearing reported the backend's 0, so both switches count as
        // changes.
        QCOMPARE(reports, (QList<int>{2, 1, 0, -1, 2, 0}));

        delete context;
        reachability.simulateBackendChange(R::Online, M::WiFi);
        // After the context is deleted, backend changes no longer reach the callback.
        QCOMPARE(reports.size(), 6);
    }

    // The backend is made once, when loaded; its view is read then and at each change it reports.
    void theBackendsViewReachesTheMonitors()
    {
        int made = 0;
        QPointer<FakeReachabilitySource> source;
        Reachability reachability(
            [&](QObject *parent) -> ReachabilitySource * {
                ++made;
                return source = new FakeReachabilitySource(R::Disconnected, M::Unknown, parent);
            },
            false);
        QList<int> reports;
        QObject context;
        reachability.startMonitoring(&context, [&](Reachability::Status s) { reports << s; });
        // startMonitoring does not build the backend, and until it exists the network counts as
        // reachable.
        QCOMPARE(made, 0);
        QVERIFY(reachability.isReachable());

        reachability.loadBackend();
        // A second loadBackend does not call the factory again.
        reachability.loadBackend();
        QCOMPARE(made, 1);
        QVERIFY(reachability.hasBackend());
        // The backend's initial view is read on loading and reported as NotReachable.
        QCOMPARE(reports, (QList<int>{Reachability::NotReachable}));
        source->report(R::Online, M::Cellular);
        // The same view reported twice sends one report.
        source->report(R::Online, M::Cellular); // no change, no report
        source->report(R::Site, M::WiFi);
        QCOMPARE(reports, (QList<int>{0, 1, 2}));
        QCOMPARE(reachability.status(), Reachability::ViaWiFi);
    }

    // Without the network module, or a backend that reports reachability, the network counts as reachable.
    void withoutTheModuleThereIsNoBackend()
    {
        int made = 0;
        // The comma expression counts the call and returns nullptr, as a factory does when no
        // backend can be made.
        Reachability reachability([&](QObject *) -> ReachabilitySource * { return ++made, nullptr; }, true);
        reachability.loadBackend();
        QCOMPARE(made, 1);
        // The load is still recorded as attempted even though it produced no backend.
        QVERIFY(reachability.backendLoadAttempted());
        QVERIFY(!reachability.hasBackend());
        QVERIFY(reachability.isReachable());
    }

    void environmentForcesTheStatus()
    {
        // The environment variable is read when each object is built, so unsetting it afterwards
        // changes neither status.
        qputenv("QX_REACHABILITY", "offline");
        Reachability offline(false);
        qputenv("QX_REACHABILITY", "online");
        Reachability online(false);
        // A forced online status wins over a Disconnected backend and gives ViaWiFi.
        online.simulateBackendChange(R::Disconnected, M::Unknown);
        qunsetenv("QX_REACHABILITY");
        QCOMPARE(offline.status(), Reachability::NotReachable);
        QCOMPARE(online.status(), Reachability::ViaWiFi);
    }

    void realBackendGivesOneOfTheFourStatuses()
    {
        // Whatever this machine offers: a backend or none, never a crash or a stray value.
        Reachability reachability(true);
        const int s = reachability.status();
        // The status is always in the range -1 to 2, and without a backend it counts as reachable.
        QVERIFY(s >= -1 && s <= 2);
        if (!reachability.hasBackend())
            QVERIFY(reachability.isReachable());
    }
};

// No widgets are used here, so QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_Reachability)
#include "tst_reachability.moc"
