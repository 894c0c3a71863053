// What a push notification does, by the application's state, the session
// and the screen on top: the delegate's handling, the router's table, the
// "push" mark and the replay after a login.

#include "AlertController.h"
#include "Clock.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "Reachability.h"
#include "RecordingPushClient.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "TNRemoteNotificatiionManager.h"
#include "UserDefaults.h"
#include "VLMAccountManager.h"
#include "VLMAppDelegate.h"
#include "VLMUserManager.h"

#include <QStandardPaths>
#include <QtTest>

namespace {
// The member number. Logged-out rows also store it under "code", a forced logout must keep it
// there, and the push alias set after a login is compared against it.
const QString kMember = QStringLiteral("13800000002");

// Builds a notification in the shape the delegate reads: the alert text under "aps", then "type",
// which picks the route, and "task_id", which reloads and the login screen carry on (57 in the
// routing rows).
QVariantMap payload(qint64 type, qint64 taskId, const QString &text = QStringLiteral("您有一条新消息"))
{
    return {{"aps", QVariantMap{{"alert", text}}}, {"type", type}, {"task_id", taskId}};
}

// A placeholder standing in for `screen`, showing `args`.
PlaceholderViewController *screenShowing(const QString &screen, const QVariantMap &args = {})
{
    // The arguments set here are what routing compares with a notification's ids. For example, an
    // order screen with orderId 57 is reloaded by task 57, while one with 58 gets a new screen
    // opened over it.
    auto *placeholder = new PlaceholderViewController(screen, screen);
    placeholder->setArguments(args);
    return placeholder;
}
} // namespace

// Each test function gets a fresh delegate, launched in init and deleted in cleanup. The four
// reload notifications it posts are collected into m_posted by observers added once in
// initTestCase.
class TestPushRouting : public QObject
{
    Q_OBJECT

    VLMAppDelegate *m_delegate = nullptr;
    // Created per test and handed to the delegate; it is deleted in cleanup only after the
    // delegate.
    Reachability *m_reachability = nullptr;
    // Set by PlatformDoubles::install in init. Tests inject notifications into it and read back
    // what it handled and the calls made on it.
    RecordingPushClient *m_push = nullptr;
    QList<Notification> m_posted;

    PhoneWindow *window() const { return m_delegate->window(); }
    ViewController *top() const
    {
        // Uses the manager's own lookup from the window's root, so tests see the same screen that
        // routing decides on.
        return TNRemoteNotificatiionManager::findTopViewController(window()->rootViewController());
    }
    // Routing stores "push" under this key when a notification opens a screen; every other outcome
    // leaves it empty.
    QString pushMark() const { return UserDefaults::standard()->stringForKey(QStringLiteral("push")); }

    static void logIn()
    {
        VLMUser user;
        user.userId = 2;
        user.code = kMember;
        user.token = QStringLiteral("T");
        // Saves user 2 with the member number and a token. The number also goes under "code", as
        // it does for logged-out rows.
        VLMUserManager::saveUser(user);
        UserDefaults::standard()->setObject(kMember, QStringLiteral("code"));
    }

    // A tab shell whose selected stack shows `screen` on top of a home placeholder.
    void showShellWith(ViewController *screen)
    {
        auto *home = new NavigationController(screenShowing(QStringLiteral("VLMHomeViewController")));
        auto *other = new NavigationController(screenShowing(QStringLiteral("VLMAccountViewController")));
        auto *shell = new TabBarController;
        // Builds two stacks with home selected. A given screen is pushed onto home without
        // animation so it is on top; otherwise home's root placeholder is on top.
        shell->setViewControllers({home, other});
        shell->setSelectedIndex(0);
        window()->setRootViewController(shell);
        if (screen)
            home->pushViewController(screen, false);
        // Lets the new root settle before top() is read.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // With animations off, presentations finish without waiting for transitions.
        ViewController::setAnimationsEnabled(false);
        NotificationCenter *center = NotificationCenter::defaultCenter();
        for (const char *name : {"kDidReceiveSystemMessageRemoteNotification", "kDidReceiveOrderRemoteNotification",
                                 "kDidReceiveWalletRemoteNotification", "kDidReceiveAmountRemoteNotification"}) {
            // Observers are added once for the whole run; the lambda captures this, which outlives
            // every test.
            center->addObserver(this, QString::fromLatin1(name), [this](const Notification &n) { m_posted.append(n); });
        }
    }

    void init()
    {
        UserDefaults *defaults = UserDefaults::standard();
        // Clears the keys the routing reads or writes, so each test starts logged out with no
        // stored payload, count or mark.
        for (const char *key : {"code", "userInfo", "userInfoCode", "push", "newMsgCount"})
            defaults->removeObjectForKey(QString::fromLatin1(key));
        VLMUserManager::saveUser(std::nullopt);
        ScreenRegistry::shared()->clear();
        PlatformDoubles::install(&m_push);
        // A fixed clock gives every test the same current time; forcedLogoutEndsTheSession
        // advances it.
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        m_reachability = new Reachability(false);
        m_delegate = new VLMAppDelegate;
        m_delegate->setReachability(m_reachability);
        // Launching with no options must succeed before any notification is injected.
        QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
        // Drops anything posted during launch, so rows count only their own notification.
        m_posted.clear();
    }

    void cleanup()
    {
        // Those waiting their turn too: each closed one brings up the next.
        while (AlertController *alert = AlertController::current())
            alert->dismiss();
        // The delegate is deleted before the reachability it was given.
        delete m_delegate;
        m_delegate = nullptr;
        delete m_reachability;
        Clock::reset();
        // Removes the doubles installed in init.
        PlatformClients::reset();
    }

    // type × opened from outside × logged in × the screen on top.
    void routingTable_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("topScreen"); // empty: the home tab's root
        // The top screen's arguments, which routing compares with the notification's ids.
        QTest::addColumn<QVariantMap>("topArgs");
        // "present <screen>", "reload <notification>", "alert <title>", "login <enterFrom>", "kept", "nothing"
        QTest::addColumn<QString>("outcome");
        // Arguments the opened or login screen must carry. Only these keys are checked, so other
        // keys may be present.
        QTest::addColumn<QVariantMap>("openedWith");

        const QVariantMap none;
        const QString order = QStringLiteral("VLMAXOrderInfoViewController");
        const QString pay = QStringLiteral("VLMAPayInfoViewController");
        const QString bill = QStringLiteral("KRSTLBillDetailViewController");
        const QString list = QStringLiteral("VLMAMsgViewController");
        QTest::newRow("0 opens the messages")
            << qint64(0) << true << true << QString() << none << "present " + list << none;
        QTest::newRow("0 over the messages reloads")
            << qint64(0) << true << true << list << none << "reload kDidReceiveSystemMessageRemoteNotification" << none;
        QTest::newRow("1 opens a provide order")
            << qint64(1) << true << true << QString() << none << "present " + order
            << QVariantMap{{"orderId", 57}, {"type", 0}, {"title", QStringLiteral("提供详情")}};
        QTest::newRow("2 opens a get order")
            << qint64(2) << true << true << QString() << none << "present " + order
            << QVariantMap{{"orderId", 57}, {"type", 1}, {"title", QStringLiteral("获取详情")}};
        // The order id matches task 57, so the open screen is reloaded through its notification.
        QTest::newRow("1 over the same order reloads")
            << qint64(1) << true << true << order << QVariantMap{{"orderId", 57}}
            << "reload kDidReceiveOrderRemoteNotification" << none;
        QTest::newRow("1 over another order opens this one")
            << qint64(1) << true << true << order << QVariantMap{{"orderId", 58}} << "present " + order
            << QVariantMap{{"orderId", 57}, {"type", 0}, {"title", QStringLiteral("提供详情")}};
        QTest::newRow("3 opens the bill")
            << qint64(3) << true << true << QString() << none << "present " + bill << QVariantMap{{"billId", 57}};
        QTest::newRow("3 over the same bill reloads")
            << qint64(3) << true << true << bill << QVariantMap{{"billId", 57}}
            << "reload kDidReceiveWalletRemoteNotification" << none;
        QTest::newRow("4 opens the payee's payment")
            << qint64(4) << true << true << QString() << none << "present " + pay
            << QVariantMap{{"orderChildId", 57}, {"type", 1}, {"title", QStringLiteral("获取-打款详情")}};
        // An open payment with another id (9) is not reloaded; a new one is presented.
        QTest::newRow("5 opens the payer's payment")
            << qint64(5) << true << true << pay << QVariantMap{{"orderChildId", 9}} << "present " + pay
            << QVariantMap{{"orderChildId", 57}, {"type", 0}, {"title", QStringLiteral("提供-打款详情")}};
        QTest::newRow("5 over the same payment reloads")
            << qint64(5) << true << true << pay << QVariantMap{{"orderChildId", 57}}
            << "reload kDidReceiveAmountRemoteNotification" << none;
        // Types outside the table, 6 and -1, leave the screen as it is.
        QTest::newRow("6 does nothing") << qint64(6) << true << true << QString() << none << "nothing" << none;
        QTest::newRow("negative does nothing") << qint64(-1) << true << true << QString() << none << "nothing" << none;
        // Type 9 opened from outside while logged in ends at the login screen with enterFrom 0 and
        // no payload.
        QTest::newRow("9 from outside logs out") << qint64(9) << true << true << QString() << none << "login 0" << none;
        // Logged out and opened from outside, any type goes to the login screen with enterFrom 2,
        // carrying msgType and taskId for a later replay.
        QTest::newRow("logged out, from outside") << qint64(1) << true << false << QString() << none << "login 2"
                                                  << QVariantMap{{"msgType", 1}, {"taskId", 57}};
        QTest::newRow("logged out, 9 from outside") << qint64(9) << true << false << QString() << none << "login 2"
                                                    << QVariantMap{{"msgType", 9}, {"taskId", 57}};
        // When not opened from outside: a logged-in member gets a titled alert, a logged-out one
        // has the payload kept under "userInfo", and type 9 gives an untitled alert in both cases.
        QTest::newRow("active") << qint64(1) << false << true << QString() << none << "alert 新消息" << none;
        QTest::newRow("active, logged out") << qint64(1) << false << false << QString() << none << "kept" << none;
        QTest::newRow("active, 9") << qint64(9) << false << true << QString() << none << "alert " << none;
        QTest::newRow("active, logged out, 9") << qint64(9) << false << false << QString() << none << "alert " << none;
    }

    void routingTable()
    {
        QFETCH(qint64, type);
        QFETCH(bool, outside);
        QFETCH(bool, loggedIn);
        QFETCH(QString, topScreen);
        QFETCH(QVariantMap, topArgs);
        QFETCH(QString, outcome);
        QFETCH(QVariantMap, openedWith);

        if (loggedIn)
            logIn();
        else
            UserDefaults::standard()->setObject(kMember, QStringLiteral("code"));
        // An empty topScreen leaves home's root on top.
        showShellWith(topScreen.isEmpty() ? nullptr : screenShowing(topScreen, topArgs));
        ViewController *before = top();

        // Every row uses task 57; `outside` marks a notification opened from outside the
        // application.
        m_push->injectRemoteNotification(payload(type, 57), outside);
        QCoreApplication::processEvents();
        QCOMPARE(m_push->handledNotifications().size(), 1);

        // "present VLMAMsgViewController" gives the verb "present" plus the class name; "alert "
        // gives an empty `what`, meaning the untitled alert.
        const QString verb = outcome.section(' ', 0, 0);
        const QString what = outcome.section(' ', 1);
        // Null when the top screen is not a placeholder, in which case the present branch fails.
        auto *shown = qobject_cast<PlaceholderViewController *>(top());
        if (verb == QLatin1String("present")) {
            QVERIFY(shown && shown != before);
            QCOMPARE(shown->screenClassName(), what);
            for (auto it = openedWith.cbegin(); it != openedWith.cend(); ++it)
                QCOMPARE(shown->arguments().value(it.key()), it.value());
            // Presented in a stack of its own, and marked for its back action.
            QVERIFY(shown->navigationController()->presentingViewController());
            QCOMPARE(pushMark(), QStringLiteral("push"));
        } else {
            // Only a presented screen sets the mark.
            QVERIFY(pushMark().isEmpty());
        }
        if (verb == QLatin1String("reload")) {
            QCOMPARE(top(), before);
            // Expects exactly one post, named by the row and carrying taskId 57.
            QCOMPARE(m_posted.size(), 1);
            QCOMPARE(m_posted.first().name, what);
            QCOMPARE(m_posted.first().userInfo.value("taskId").toLongLong(), 57);
        } else {
            QVERIFY(m_posted.isEmpty());
        }
        if (verb == QLatin1String("alert")) {
            AlertController *alert = AlertController::current();
            QVERIFY(alert);
            QCOMPARE(alert->title(), what);
            QCOMPARE(alert->message(), QStringLiteral("您有一条新消息"));
            // An untitled alert has one button and a titled one has two, the two that
            // readOpensAndIgnoreCounts triggers.
            const QStringList buttons = what.isEmpty() ? QStringList{"确定"} : QStringList{"忽略", "阅读"};
            QCOMPARE(alert->actionTitles(), buttons);
            QCOMPARE(top(), before);
        } else {
            QVERIFY(!AlertController::current());
        }
        if (verb == QLatin1String("login")) {
            // Login rows replace the root with a stack whose top is the login placeholder, with
            // enterFrom taken from the row.
            auto *nav = qobject_cast<NavigationController *>(window()->rootViewController());
            QVERIFY(nav);
            auto *login = qobject_cast<PlaceholderViewController *>(nav->topViewController());
            QVERIFY(login);
            QCOMPARE(login->screenClassName(), QStringLiteral("VLMLoginViewController"));
            QCOMPARE(login->arguments().value("enterFrom").toInt(), what.toInt());
            for (auto it = openedWith.cbegin(); it != openedWith.cend(); ++it)
                QCOMPARE(login->arguments().value(it.key()), it.value());
        }
        if (verb == QLatin1String("nothing"))
            QCOMPARE(top(), before);
        if (verb == QLatin1String("kept")) {
            // The payload must be stored as it came and the screen left unchanged; every other row
            // stores nothing under "userInfo".
            QCOMPARE(UserDefaults::standard()->dictionaryForKey(QStringLiteral("userInfo")), payload(type, 57));
            QCOMPARE(top(), before);
        } else {
            QVERIFY(!UserDefaults::standard()->containsKey(QStringLiteral("userInfo")));
        }
    }

    void readOpensAndIgnoreCounts()
    {
        logIn();
        showShellWith(nullptr);
        // Three ignored alerts take the count from 3 to 6, and ignoring sets no mark.
        UserDefaults::standard()->setObject(3, QStringLiteral("newMsgCount"));
        for (int i = 0; i < 3; ++i) {
            m_push->injectRemoteNotification(payload(2, 10 + i), false);
            QVERIFY(AlertController::current()->triggerAction(QStringLiteral("忽略")));
        }
        QCOMPARE(UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount")), 6);
        QVERIFY(pushMark().isEmpty());

        // Reading an alert instead opens its screen, here the payment with orderChildId 77, and
        // leaves the count at 6.
        m_push->injectRemoteNotification(payload(4, 77), false);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("阅读")));
        QCoreApplication::processEvents();
        auto *shown = qobject_cast<PlaceholderViewController *>(top());
        QVERIFY(shown);
        QCOMPARE(shown->screenClassName(), QStringLiteral("VLMAPayInfoViewController"));
        QCOMPARE(shown->arguments().value("orderChildId").toInt(), 77);
        QCOMPARE(UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount")), 6);
    }

    // A forced logout leaves an empty archive and the phone number, clears the
    // alias, and a later notification can no longer open screens.
    void forcedLogoutEndsTheSession()
    {
        logIn();
        m_delegate->updatePushAlias(); // the login sets the push client up
        // The clock is moved on before the last recorded call is read; that call's second argument
        // must be the member number.
        Clock::advance(1000);
        QCOMPARE(m_push->calls().last().args.value(1).toString(), kMember);
        showShellWith(nullptr);
        // A type-9 alert shown while active has a single button, and taking it logs out.
        m_push->injectRemoteNotification(payload(9, 0, QStringLiteral("您的账号已在另一台设备上登录")), false);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        // The account is gone, but the number under "code" stays.
        QVERIFY(!VLMAccountManager::account());
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), kMember);
        auto *login = qobject_cast<PlaceholderViewController *>(top());
        QVERIFY(login);
        QCOMPARE(login->screenClassName(), QStringLiteral("VLMLoginViewController"));
        QCOMPARE(login->arguments().value("enterFrom").toInt(), 0);
        // The alias is cleared: the last call is setTags with an empty second argument.
        QCOMPARE(m_push->calls().last().name, QStringLiteral("setTags"));
        QCOMPARE(m_push->calls().last().args.value(1).toString(), QString());

        // Opened from outside now: the login screen carries it, nothing opens over it.
        m_push->injectRemoteNotification(payload(1, 5), true);
        auto *again = qobject_cast<PlaceholderViewController *>(top());
        QVERIFY(again);
        QCOMPARE(again->screenClassName(), QStringLiteral("VLMLoginViewController"));
        // Behaves as a logged-out row opened from outside: enterFrom 2 and no mark.
        QCOMPARE(again->arguments().value("enterFrom").toInt(), 2);
        QVERIFY(pushMark().isEmpty());
    }

    void replayAfterALogin_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("opened"); // empty: nothing
        QTest::newRow("an order") << qint64(1) << "VLMAXOrderInfoViewController";
        QTest::newRow("a system message") << qint64(0) << "VLMAMsgViewController";
        QTest::newRow("a forced logout is never replayed") << qint64(9) << "";
    }

    void replayAfterALogin()
    {
        QFETCH(qint64, type);
        QFETCH(QString, opened);
        logIn();
        showShellWith(nullptr);
        ViewController *before = top();
        // Replays task 57 directly through the manager, as happens after a login.
        TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()->replayRemoteNotificationWithTaskId(57, type);
        QCoreApplication::processEvents();
        // A replay must not end the session, whatever the type.
        QVERIFY(VLMAccountManager::account()); // still logged in
        if (opened.isEmpty()) {
            QCOMPARE(top(), before);
            // For type 9 the tab shell stays the root.
            QVERIFY(qobject_cast<TabBarController *>(window()->rootViewController()));
        } else {
            auto *shown = qobject_cast<PlaceholderViewController *>(top());
            QVERIFY(shown);
            QCOMPARE(shown->screenClassName(), opened);
        }
    }

    void payloadReading_data()
    {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<qint64>("taskId");
        QTest::newRow("complete") << payload(4, 9, QStringLiteral("打款")) << "打款" << qint64(4) << qint64(9);
        // Numbers given as text are read with spaces trimmed: " 31 " gives 31.
        QTest::newRow("numbers as text") << QVariantMap{{"type", "2"}, {"task_id", " 31 "}} << "" << qint64(2)
                                         << qint64(31);
        // A missing type and task both read as 0, and type 0 is the system-message route.
        QTest::newRow("missing: a system message") << QVariantMap{} << "" << qint64(0) << qint64(0);
        QTest::newRow("not numbers") << QVariantMap{{"type", "x"}, {"task_id", QVariantList{}}} << "" << qint64(0)
                                     << qint64(0);
        // A dictionary alert gives its "body"; an alert that is neither text nor a dictionary
        // gives empty text.
        QTest::newRow("alert as a dictionary")
            << QVariantMap{{"aps", QVariantMap{{"alert", QVariantMap{{"body", "正文"}}}}}} << "正文" << qint64(0)
            << qint64(0);
        QTest::newRow("alert not text") << QVariantMap{{"aps", QVariantMap{{"alert", 5}}}} << "" << qint64(0)
                                        << qint64(0);
    }

    void payloadReading()
    {
        QFETCH(QVariantMap, payload);
        QFETCH(QString, text);
        QFETCH(qint64, type);
        QFETCH(qint64, taskId);
        // The delegate's static readers are checked directly, without routing.
        QCOMPARE(VLMAppDelegate::notificationText(payload), text);
        QCOMPARE(VLMAppDelegate::notificationInteger(payload, "type"), type);
        QCOMPARE(VLMAppDelegate::notificationInteger(payload, "task_id"), taskId);
    }
};

QTEST_MAIN(TestPushRouting)
#include "tst_pushrouting.moc"
