#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXNetworkingApi.h"
#include "Reachability.h"

#include <QtTest>

// The client's own reachability watch: the flag, the notification and the
// overlay follow each report of the monitor.
class TestQXNetworkReachability : public QObject
{
    Q_OBJECT
    // The monitors live as long as the client, so what they report into
    // must outlive every test row.
    QList<QVariant> m_posted;
    QList<bool> m_called;
    QObject m_observer;

private slots:
    void initTestCase()
    {
        NotificationCenter::defaultCenter()->addObserver(&m_observer,
                                                         QStringLiteral("kQXNetworkReachabilityStatusNotification"),
                                                         [this](const Notification &n) { m_posted << n.object; });
        QXNetworkingApi::newWorkReachableWithCallBack([this](bool r) { m_called << r; });
    }

    void init()
    {
        m_posted.clear();
        m_called.clear();
        Reachability::shared()->clearForcedStatus();
        ProgressHUD::resetHistory();
    }

    void reportsFollowTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("not determined") << int(Reachability::Unknown) << false;
        QTest::newRow("not reachable") << int(Reachability::NotReachable) << false;
        QTest::newRow("cellular") << int(Reachability::ViaWWAN) << true;
        QTest::newRow("wifi") << int(Reachability::ViaWiFi) << true;
    }
    void reportsFollowTheStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, reachable);
        Reachability::shared()->setForcedStatus(Reachability::Status(status));
        QTRY_VERIFY(!m_called.isEmpty());
        QCOMPARE(m_called.last(), reachable);
        QCOMPARE(m_posted.last(), QVariant(reachable));
        QCOMPARE(QXNetworkingApi::sharedNetworking()->isNewWorkReachable(), reachable);
        QCOMPARE(ProgressHUD::lastStatus() == QStringLiteral("网络不给力哦~"), !reachable);
    }

    void repeatedAsksShareOneMonitor()
    {
        QXNetworkingApi *api = QXNetworkingApi::sharedNetworking();
        for (int i = 0; i < 3; ++i)
            api->isNewWorkReachable();
        Reachability::shared()->setForcedStatus(Reachability::ViaWiFi);
        QTest::qWait(20); // the first reports of monitors just started
        m_posted.clear();
        Reachability::shared()->setForcedStatus(Reachability::NotReachable);
        // One post from the call-back's monitor and one from the getter's.
        QCOMPARE(m_posted.size(), 2);
    }
};

QTEST_MAIN(TestQXNetworkReachability)
#include "tst_qxnetworkreachability.moc"
