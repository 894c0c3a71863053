// A notification travels from the service to a member's client over the real
// push channel: a message created for member B reaches B's client at once,
// "阅读" opens the record; B logging in on a second device logs the first one
// out; the channel comes back by itself after the service restarts.

#include "AlertController.h"
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "QXAppScreens.h"
#include "QXConfig.h"
#include "QXNetworkingApi.h"
#include "QXStringExtension.h"
#include "QXTabBarController.h"
#include "ScreenDriver.h"
#include "TNRemoteNotificatiionManager.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAppDelegate.h"
#include "VLMLoginViewController.h"
#include "WebSocketPushClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QtTest>
#include <QWebSocket>

namespace {
const QString kMemberB = QStringLiteral("13800000002");
}

class TestPushTravel : public QObject
{
    Q_OBJECT

    LocalService m_service;
    VLMAppDelegate *m_delegate = nullptr;
    WebSocketPushClient *m_push = nullptr;

    ViewController *top() const
    {
        return TNRemoteNotificatiionManager::findTopViewController(m_delegate->window()->rootViewController());
    }

    // B logs in on this client: the session, the tab shell and the alias. The
    // channel may still be bound to B from an earlier login, so only the hub's
    // answer to this bind (with this session's token) counts.
    bool logInB()
    {
        if (!MemberSession::logIn(kMemberB))
            return false;
        m_delegate->window()->setRootViewController(new QXTabBarController);
        QSignalSpy bound(m_push, &WebSocketPushClient::aliasBound);
        m_delegate->updatePushAlias();
        return QTest::qWaitFor(
            [&] {
                return !bound.isEmpty() && bound.last().at(0).toInt() == 0 && bound.last().at(1).toString() == kMemberB;
            },
            10000);
    }

    // B's login on another phone: its own session token, not stored here.
    QString logInElsewhere()
    {
        QString token;
        bool done = false;
        QXNetworkingApi::POST(
            QStringLiteral("user/judgeUserBycp"),
            {{QStringLiteral("code"), kMemberB}, {QStringLiteral("pwd"), QXStringExtension::md5String16("abc123")}},
            [&](QNetworkReply *, const QJsonObject &reply) {
                token = reply.value("token").toString();
                done = true;
            },
            [&](QNetworkReply *, const QString &) { done = true; });
        [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return done; }, 10000);
        return token;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        ViewController::setAnimationsEnabled(false);
        QXAppScreens::registerAll();
        m_push = new WebSocketPushClient(QUrl(QXConfig::pushUrl()));
        PlatformClients::setPush(m_push);
        UserDefaults::standard()->setObject(kMemberB, QStringLiteral("code"));
        m_delegate = new VLMAppDelegate;
        QSignalSpy launchBind(m_push, &WebSocketPushClient::aliasBound);
        QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
        QVERIFY(m_delegate->isPushSetUp());
        // The launch binds the alias a second later with whatever session is
        // archived then; had it landed mid-case it would replace the case's own
        // bind with a stale token, and the service would unbind the device.
        QTRY_VERIFY_WITH_TIMEOUT(!launchBind.isEmpty(), 10000);
    }

    void cleanupTestCase()
    {
        delete m_delegate;
        PlatformClients::reset();
    }

    void cleanup() { ScreenDriver::closeAlerts(); }

    void aMessageForBArrivesAndReadOpensThePayment()
    {
        QVERIFY(logInB());
        QVERIFY(m_service.createMessage(kMemberB, 4, 321, QStringLiteral("对方已上传打款凭证，请确认收款")));
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        AlertController *alert = AlertController::current();
        QCOMPARE(alert->title(), QStringLiteral("新消息"));
        QCOMPARE(alert->message(), QStringLiteral("对方已上传打款凭证，请确认收款"));
        QVERIFY(alert->triggerAction(QStringLiteral("阅读")));
        QCoreApplication::processEvents();
        auto *payment = qobject_cast<VLMAPayInfoViewController *>(top());
        QVERIFY(payment);
        QCOMPARE(payment->orderChildId(), 321);
        QCOMPARE(payment->type(), PaySidePayee);
        QCOMPARE(UserDefaults::standard()->stringForKey("push"), QStringLiteral("push"));
        UserDefaults::standard()->setObject(QString(), "push");
    }

    void aSecondLoginOfBLogsTheFirstClientOut()
    {
        QVERIFY(logInB());
        const QString token = logInElsewhere();
        QVERIFY(!token.isEmpty());
        QWebSocket other;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_service.caCertificatePath());
        other.setSslConfiguration(ssl);
        other.open(QUrl(m_service.pushUrl()));
        QTRY_COMPARE_WITH_TIMEOUT(other.state(), QAbstractSocket::ConnectedState, 5000);
        other.sendTextMessage(QString::fromUtf8(
            QJsonDocument(
                QJsonObject{{"op", "bind"}, {"alias", kMemberB}, {"token", token}, {"tags", QJsonArray{"ios"}}})
                .toJson()));

        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        AlertController *alert = AlertController::current();
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->actionTitles(), QStringList{"确定"});
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        QVERIFY(qobject_cast<VLMLoginViewController *>(top()));
        QVERIFY(!VLMAccountManager::account());
        QCOMPARE(UserDefaults::standard()->stringForKey("code"), kMemberB);
        // The alias has gone with the session.
        QTRY_COMPARE_WITH_TIMEOUT(m_push->boundAlias(), QString(), 5000);
    }

    void theChannelComesBackAfterTheServiceRestarts()
    {
        QVERIFY(logInB());
        QSignalSpy rebound(m_push, &WebSocketPushClient::aliasBound);
        QVERIFY2(m_service.restart(), qPrintable(m_service.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(!rebound.isEmpty(), 15000);
        QCOMPARE(m_push->boundAlias(), kMemberB);
        QVERIFY(m_service.createMessage(kMemberB, 2, 12, QStringLiteral("您的获取订单已匹配")));
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
        QCOMPARE(AlertController::current()->message(), QStringLiteral("您的获取订单已匹配"));
    }
};

QTEST_MAIN(TestPushTravel)
#include "tst_pushtravel.moc"
