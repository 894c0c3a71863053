/*
 * Unit tests for VLMAppDelegate's launch and what follows it. Recording doubles stand in for the
 * push, share, SMS and analytics clients, the Clock is fixed, and the test owns the Reachability.
 * init wipes the stored code, kept notification and user, and empties the screen registry and HUD
 * history. It then installs the doubles into the four recording pointers and builds a fresh
 * delegate wired to the test's Reachability; cleanup undoes this. Time moves only through
 * Clock::advance, so the delegate's one-second alias delay fires exactly when a test advances past
 * it. The checks read the doubles' recorded call names and arguments.
 */
#include "AnalyticsClient.h"
#include "Clock.h"
#include "NavigationController.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "PushClient.h"
#include "QXBuildConfig.h"
#include "QXConfig.h"
#include "Reachability.h"
#include "RecordingAnalyticsClient.h"
#include "RecordingPushClient.h"
#include "RecordingShareClient.h"
#include "RecordingSmsClient.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMUserManager.h"

#include <QStandardPaths>
#include <QtTest>

class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void launch_data();
    void launch();
    void launchByNotificationKeepsThePayloadBeforeLogin();
    void keptNotificationNamesItsMember();
    void aliasIsTheCodeOneSecondLater();
    void aliasFollowsEachLogin();
    void sharingConfiguration();
    void reachabilityWithoutBackend();
    void reachabilityWithBackend();
    void forcedOffline();
    void foregroundClearsTheBadge();

private:
    // A failing QVERIFY returns only from this helper: the test is marked failed but the caller
    // keeps running.
    void launchWith(const QVariantMap &options = {});

    VLMAppDelegate *m_delegate = nullptr;
    // Created in init and handed to the delegate; deleted in cleanup after the delegate that uses
    // it.
    Reachability *m_reachability = nullptr;
    // These four are set by PlatformDoubles::install in init to the doubles the delegate will call
    // during the test.
    RecordingPushClient *m_push = nullptr;
    RecordingShareClient *m_share = nullptr;
    RecordingSmsClient *m_sms = nullptr;
    RecordingAnalyticsClient *m_analytics = nullptr;
};

void TestAppDelegate::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ViewController::setAnimationsEnabled(false);
}

void TestAppDelegate::init()
{
    UserDefaults *defaults = UserDefaults::standard();
    // Clears the three keys the delegate reads or writes, so a code or kept notification cannot
    // leak from one test into the next.
    for (const char *key : {"code", "userInfo", "userInfoCode"})
        defaults->removeObjectForKey(QString::fromLatin1(key));
    // With the registry empty, requested screens come back as PlaceholderViewController carrying
    // the requested class name, as launch checks.
    ScreenRegistry::shared()->clear();
    VLMUserManager::saveUser(std::nullopt);
    ProgressHUD::dismiss();
    ProgressHUD::resetHistory();
    PlatformDoubles::install(&m_push, &m_share, &m_sms, &m_analytics);
    // A fixed now means the alias delay advances only through Clock::advance, never with wall
    // time.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    m_reachability = new Reachability(false);
    m_delegate = new VLMAppDelegate;
    // Set before any launch so the tests can drive the delegate's reachability reports through
    // m_reachability.
    m_delegate->setReachability(m_reachability);
}

void TestAppDelegate::cleanup()
{
    // The delegate goes first, since it refers to the reachability deleted next.
    delete m_delegate;
    m_delegate = nullptr;
    delete m_reachability;
    Clock::reset();
    PlatformClients::reset();
}

void TestAppDelegate::launchWith(const QVariantMap &options)
{
    QVERIFY(m_delegate->didFinishLaunchingWithOptions(options));
}

void TestAppDelegate::launch_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("push");
    QTest::newRow("first launch") << QString() << false;
    // A stored code marks a returning member; only then is the push client registered and set up
    // at launch.
    QTest::newRow("after a login") << QStringLiteral("13800000001") << true;
}

void TestAppDelegate::launch()
{
    QFETCH(QString, code);
    QFETCH(bool, push);
    if (!code.isEmpty())
        UserDefaults::standard()->setObject(code, QStringLiteral("code"));
    // Starts from a badge of 5 and a dark status bar, so the checks below show the launch itself
    // reset them to 0 and Light.
    PhoneApplication::shared()->setApplicationIconBadgeNumber(5);
    PhoneApplication::shared()->setStatusBarStyle(PhoneApplication::StatusBarStyle::Dark);

    launchWith();

    // The launch makes this delegate the one the static accessor returns.
    QCOMPARE(VLMAppDelegate::appDelegate(), m_delegate);
    QCOMPARE(PhoneApplication::shared()->applicationIconBadgeNumber(), 0);
    QCOMPARE(PhoneApplication::shared()->statusBarStyle(), PhoneApplication::StatusBarStyle::Light);
    QVERIFY(m_delegate->isNetworkReachable());

    // The login screen, inside the registered navigation controller, at every launch.
    PhoneWindow *window = m_delegate->window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(PhoneWindow::keyWindow(), window);
    QCOMPARE(window->geometry().size(), PhoneWindow::mainScreenBounds().size());
    auto *nav = qobject_cast<NavigationController *>(window->rootViewController());
    QVERIFY(nav);
    auto *login = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    QVERIFY(login);
    QCOMPARE(login->screenClassName(), QStringLiteral("VLMLoginViewController"));

    if (push) {
        // Registration must come before setup. Setup's arguments 1 to 3 are the build's push key,
        // the channel name and true.
        QCOMPARE(m_push->callNames(), (QStringList{"registerForRemoteNotifications", "setup"}));
        QCOMPARE(m_push->calls().at(0).args.value(0).toInt(), 7);
        const QVariantList setup = m_push->calls().at(1).args;
        QCOMPARE(setup.value(1).toString(), QString::fromUtf8(QXBuildConfig::pushAppKey));
        QCOMPARE(setup.value(2).toString(), QStringLiteral("Publish channel"));
        QCOMPARE(setup.value(3).toBool(), true);
    } else {
        QVERIFY(m_push->calls().isEmpty());
    }
    // Sharing at every launch, so a first login can share its invitation.
    QCOMPARE(m_share->callNames(), QStringList{"registerApp"});

    // SMS registration happens at every launch, with the build's key and secret as its only two
    // arguments.
    QCOMPARE(m_sms->callNames(), QStringList{"registerApp"});
    QCOMPARE(m_sms->calls().first().args, (QVariantList{QString::fromUtf8(QXBuildConfig::smsAppKey),
                                                        QString::fromUtf8(QXBuildConfig::smsAppSecret)}));

    const AnalyticsConfiguration analytics = m_analytics->configuration();
    // Analytics is started at launch with the build key, the fixed channel and the configured app
    // version.
    QVERIFY(analytics.started);
    QCOMPARE(analytics.appKey, QString::fromUtf8(QXBuildConfig::analyticsAppKey));
    QCOMPARE(analytics.channel, QStringLiteral("App Store"));
    QCOMPARE(analytics.appVersion, QXConfig::appVersion());

    // Nothing more happens until the alias is due.
    Clock::advance(5000);
    // Five seconds is well past the one-second delay. Exactly one setTags on a returning launch,
    // and none on a first launch, shows the alias is set once, not on a repeating timer.
    QCOMPARE(m_push->callNames().count(QStringLiteral("setTags")), push ? 1 : 0);
}

void TestAppDelegate::launchByNotificationKeepsThePayloadBeforeLogin()
{
    const QVariantMap payload{
        {"aps", QVariantMap{{"alert", QStringLiteral("您有一笔新订单")}}}, {"type", 1}, {"task_id", 42}};
    QVariant seenByLogin;
    // This factory stands in for the login screen and records what userInfo holds when the screen
    // is built. That proves the payload is saved before the login screen exists.
    ScreenRegistry::shared()->registerScreen(QStringLiteral("VLMLoginViewController"), [&](const QVariantMap &) {
        seenByLogin = UserDefaults::standard()->objectForKey(QStringLiteral("userInfo"));
        return new ViewController;
    });

    launchWith({{QString::fromLatin1(PushClient::LaunchOptionsRemoteNotificationKey), payload}});

    QCOMPARE(seenByLogin.toMap(), payload);
    // The check below reads through a new standard instance, not the one the delegate wrote to.
    UserDefaults::resetStandard();
    QCOMPARE(UserDefaults::standard()->dictionaryForKey(QStringLiteral("userInfo")), payload);
    // No "code": no push client at this launch, and nobody it was meant for.
    QVERIFY(m_push->calls().isEmpty());
    QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("userInfoCode")), QString());
}

void TestAppDelegate::keptNotificationNamesItsMember()
{
    UserDefaults::standard()->setObject(QStringLiteral("13800000001"), QStringLiteral("code"));
    const QVariantMap payload{{"type", 2}, {"task_id", 7}};
    // With a code stored, the push client is also set up, and the payload is kept with the member
    // it arrived for.
    launchWith({{QString::fromLatin1(PushClient::LaunchOptionsRemoteNotificationKey), payload}});
    UserDefaults::resetStandard();
    QCOMPARE(UserDefaults::standard()->dictionaryForKey(QStringLiteral("userInfo")), payload);
    QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("userInfoCode")), QStringLiteral("13800000001"));
}

void TestAppDelegate::aliasIsTheCodeOneSecondLater()
{
    UserDefaults::standard()->setObject(QStringLiteral("13800000001"), QStringLiteral("code"));
    launchWith();
    // Changed during the second after launch: the alias is what "code" holds then.
    UserDefaults::standard()->setObject(QStringLiteral("13900000002"), QStringLiteral("code"));

    // At 999 ms the timer is one millisecond short; the next millisecond fires it, so the delay is
    // exactly 1000 ms from launch.
    Clock::advance(999);
    QVERIFY(!m_push->callNames().contains(QStringLiteral("setTags")));
    Clock::advance(1);
    QCOMPARE(m_push->callNames().count(QStringLiteral("setTags")), 1);
    const QVariantList args = m_push->calls().last().args;
    // Argument 0 is the tag list and argument 1 the alias.
    QCOMPARE(args.value(0).toStringList(), QStringList{"ios"});
    QCOMPARE(args.value(1).toString(), QStringLiteral("13900000002"));
    // The client's answer is ignored.
    QVERIFY(m_push->answerTags(6002));
}

void TestAppDelegate::aliasFollowsEachLogin()
{
    // First launch: no push client yet.
    launchWith();
    QVERIFY(m_push->calls().isEmpty());
    // A login saves the user whose token becomes the alias credential, then writes code.
    const auto logIn = [](const QString &code, const QString &token) {
        VLMUser user;
        user.userId = 7;
        user.code = code;
        user.token = token;
        VLMUserManager::saveUser(user);
        UserDefaults::standard()->setObject(code, QStringLiteral("code"));
    };

    // A login writes "code" and asks for the alias: the push client is set up
    // now, and the alias follows a second later with the session as its proof.
    logIn(QStringLiteral("13800000001"), QStringLiteral("T1"));
    // After a first launch, the first alias request performs the deferred push setup and schedules
    // the alias.
    m_delegate->updatePushAlias();
    QCOMPARE(m_push->callNames(), (QStringList{"registerForRemoteNotifications", "setup"}));
    Clock::advance(1000);
    QCOMPARE(m_push->calls().last().name, QStringLiteral("setTags"));
    QCOMPARE(m_push->calls().last().args.value(1).toString(), QStringLiteral("13800000001"));
    QCOMPARE(m_push->aliasCredential(), QStringLiteral("T1"));

    // Another member logs in: the alias changes at once, no second set-up.
    logIn(QStringLiteral("13900000002"), QStringLiteral("T2"));
    m_delegate->updatePushAlias();
    // Already set up, so setTags runs immediately, with no clock advance and no second
    // registration.
    QCOMPARE(m_push->callNames(), (QStringList{"registerForRemoteNotifications", "setup", "setTags", "setTags"}));
    QCOMPARE(m_push->calls().last().args.value(1).toString(), QStringLiteral("13900000002"));
    QCOMPARE(m_push->aliasCredential(), QStringLiteral("T2"));

    // A logout keeps "code" but clears the alias: nobody's notifications come here.
    VLMUserManager::saveUser(std::nullopt);
    m_delegate->updatePushAlias();
    // Five calls: the logout adds one setTags with an empty alias, although code still holds the
    // last member's number.
    QCOMPARE(m_push->calls().size(), 5);
    QCOMPARE(m_push->calls().last().args.value(1).toString(), QString());
    QCOMPARE(m_push->aliasCredential(), QString());
}

void TestAppDelegate::sharingConfiguration()
{
    launchWith();
    const QVariantList args = m_share->calls().first().args;
    QCOMPARE(args.value(0).toString(), QString::fromUtf8(QXBuildConfig::shareAppKey));
    // The configuration map is keyed by these same ids in string form, which the lookups below
    // use.
    QCOMPARE(args.value(1).toList(), (QVariantList{1, 997, 998}));
    const QVariantMap configuration = args.value(2).toMap();
    const QVariantMap weibo = configuration.value(QStringLiteral("1")).toMap();
    const QVariantMap wechat = configuration.value(QStringLiteral("997")).toMap();
    const QVariantMap qq = configuration.value(QStringLiteral("998")).toMap();
    QCOMPARE(weibo.value(ShareClient::AppKeyKey).toString(), QString::fromUtf8(QXBuildConfig::weiboAppKey));
    QCOMPARE(weibo.value(ShareClient::AppSecretKey).toString(), QString::fromUtf8(QXBuildConfig::weiboAppSecret));
    QCOMPARE(weibo.value(ShareClient::RedirectUrlKey).toString(), QString::fromUtf8(QXBuildConfig::weiboRedirectUrl));
    QCOMPARE(weibo.value(ShareClient::AuthTypeKey).toString(), QStringLiteral("both"));
    QCOMPARE(wechat.value(ShareClient::AppIdKey).toString(), QString::fromUtf8(QXBuildConfig::wechatAppId));
    QCOMPARE(wechat.value(ShareClient::AppSecretKey).toString(), QString::fromUtf8(QXBuildConfig::wechatAppSecret));
    QCOMPARE(qq.value(ShareClient::AppIdKey).toString(), QString::fromUtf8(QXBuildConfig::qqAppId));
    QCOMPARE(qq.value(ShareClient::AppKeyKey).toString(), QString::fromUtf8(QXBuildConfig::qqAppKey));
    QCOMPARE(qq.value(ShareClient::AuthTypeKey).toString(), QStringLiteral("both"));
}

void TestAppDelegate::reachabilityWithoutBackend()
{
    launchWith();
    // Lets any queued report arrive; with no simulated change the flag stays reachable and no HUD
    // appears.
    QCoreApplication::processEvents();
    QVERIFY(m_delegate->isNetworkReachable());
    QVERIFY(ProgressHUD::history().isEmpty());
}

void TestAppDelegate::reachabilityWithBackend()
{
    using R = NetworkReachability;
    using M = NetworkMedium;
    launchWith();
    QCoreApplication::processEvents();

    // Simulated changes are handled synchronously, so the flag and HUD history are checked right
    // after, with no event processing.
    m_reachability->simulateBackendChange(R::Disconnected, M::Unknown);
    QVERIFY(!m_delegate->isNetworkReachable());
    // One info HUD for each change from reachable to unreachable.
    QCOMPARE(ProgressHUD::history().size(), 1);
    QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
    QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦~"));

    // Back online: the flag turns yes without a word.
    m_reachability->simulateBackendChange(R::Online, M::Cellular);
    QVERIFY(m_delegate->isNetworkReachable());
    QCOMPARE(ProgressHUD::history().size(), 1);

    // Not yet determined counts as offline too, and says so again.
    m_reachability->simulateBackendChange(R::Unknown, M::Unknown);
    QVERIFY(!m_delegate->isNetworkReachable());
    QCOMPARE(ProgressHUD::history().size(), 2);

    m_reachability->simulateBackendChange(R::Online, M::WiFi);
    QVERIFY(m_delegate->isNetworkReachable());
    QCOMPARE(ProgressHUD::history().size(), 2);
}

void TestAppDelegate::forcedOffline()
{
    // Forced before launch, so the first report the delegate gets is NotReachable.
    m_reachability->setForcedStatus(Reachability::NotReachable);
    launchWith();
    // Yes until the first report, which comes after the launch returns.
    QVERIFY(m_delegate->isNetworkReachable());
    // QTRY_VERIFY spins the event loop until that deferred first report turns the flag off and
    // shows the HUD.
    QTRY_VERIFY(!m_delegate->isNetworkReachable());
    QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦~"));

    m_reachability->setForcedStatus(Reachability::ViaWiFi);
    // The new forced status takes effect at once. Going online adds no HUD, so history keeps only
    // the one from going offline.
    QVERIFY(m_delegate->isNetworkReachable());
    QCOMPARE(ProgressHUD::history().size(), 1);
}

void TestAppDelegate::foregroundClearsTheBadge()
{
    launchWith();
    PhoneApplication *app = PhoneApplication::shared();
    app->setApplicationIconBadgeNumber(3);
    // A baseline, because the application object is shared and earlier tests may already have
    // cancelled notifications.
    const int cancelled = app->localNotificationCancelCount();
    // Entering the foreground resets the badge to 0 and cancels local notifications exactly once.
    app->enterForeground();
    QCOMPARE(app->applicationIconBadgeNumber(), 0);
    QCOMPARE(app->localNotificationCancelCount(), cancelled + 1);
}

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
