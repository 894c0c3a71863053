/*
 * Exercises the phone-login helper, the logged-in checks and the window's root switch against a
 * locally started service and an opened phone window. Each login row either scripts the service's
 * answer to "user/login" or leaves the service to answer. It then runs the helper through
 * loginWithPhone, which records the callbacks into an Outcome, and compares the messages, the
 * callback count and the stored account with the account saved before. Scripted replies are
 * cleared after each row, and the screen tests replace the shared window's root.
 */
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "ScreenNames.h"
#include "WindowExtension.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "ViewController.h"
#include "VLMLoginHelper.h"
#include "VLMUserManager.h"

#include <QJsonObject>
#include <QtTest>

// The login conveniences and the window switch.
class TestLoginHelper : public QObject
{
    Q_OBJECT

    LocalService m_service;
    PhoneUnderTest m_phone;

    // Holds what the callbacks reported: each callback's message and the total number of calls.
    // The count lets "no callback" (calls 0) differ from a callback that passed an empty message.
    struct Outcome
    {
        QString successMsg;
        QString failureMsg;
        int calls = 0;
    };

    static void logIn() { QVERIFY(MemberSession::logIn(QStringLiteral("13800000001"))); }

    // Runs the helper and waits until a callback came or the request is surely answered.
    Outcome loginWithPhone(const QString &phone, bool withSuccess)
    {
        Outcome outcome;
        bool done = false;
        // A success block is passed only when withSuccess is set; otherwise an empty MessageBlock
        // goes in. The failure callback is always given.
        VLMLoginHelper::loginWithPhone(phone,
                                       withSuccess ? VLMLoginHelper::MessageBlock([&](const QString &msg) {
                                           outcome.successMsg = msg;
                                           ++outcome.calls;
                                           done = true;
                                       })
                                                   : VLMLoginHelper::MessageBlock(),
                                       [&](const QString &msg) {
                                           outcome.failureMsg = msg;
                                           ++outcome.calls;
                                           done = true;
                                       });
        // Waits only when a callback is expected: with a success callback, or for a number
        // containing '&', which the "not a phone number" row expects to be refused. On timeout the
        // outcome is returned as it stands, and the caller's comparisons fail.
        if (withSuccess || phone.contains(QLatin1Char('&')))
            (void)QTest::qWaitFor([&] { return done; }, 10000);
        return outcome;
    }

private slots:
    // Test mode keeps stored users and defaults in test locations, and the service must be running
    // before any row scripts a reply.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_phone.open();
    }
    void cleanupTestCase() { m_phone.close(); }
    // Runs after every row, so a reply scripted for one row never answers the next.
    void cleanup() { m_service.clearScriptedReplies(); }

    // `reply`: the scripted status (-1: none, the service's own answer).
    void loginByPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("withSuccess");
        QTest::addColumn<QString>("successMsg");
        QTest::addColumn<QString>("failureMsg");
        QTest::addColumn<bool>("stored");
        // An empty message means that callback must not run; `stored` means the account must
        // become user 77 from the scripted result.
        QTest::newRow("the service refuses a login by phone alone") << "13800000001" << -1 << true << ""
                                                                    << "请使用手机号和密码登录" << false;
        QTest::newRow("refused") << "13800000001" << 0 << true << ""
                                 << "用户不存在" << false;
        QTest::newRow("accepted") << "13800000009" << 1 << true << "登录成功"
                                  << "" << true;
        QTest::newRow("accepted, no success callback") << "13800000009" << 1 << false << ""
                                                       << "" << true;
        QTest::newRow("refused, no success callback") << "13800000009" << 0 << false << ""
                                                      << "" << false;
        // Scripted as accepted, yet expected to be refused with nothing stored.
        QTest::newRow("not a phone number") << "138&userId=1" << 1 << true << ""
                                            << "请输入正确的手机号" << false;
    }
    void loginByPhone()
    {
        QFETCH(QString, phone);
        QFETCH(int, reply);
        QFETCH(bool, withSuccess);
        QFETCH(QString, successMsg);
        QFETCH(QString, failureMsg);
        QFETCH(bool, stored);
        logIn();
        const auto before = VLMUserManager::account();
        QVERIFY(before);
        if (reply >= 0) {
            // Status 1 and above is an acceptance, and only then are the result, token and
            // isSetPwd added. The stored checks read these back: userId 77, the nickname, "T0KEN",
            // and isSetPwd 1 as true.
            QJsonObject envelope{{"status", reply}, {"msg", reply >= 1 ? "登录成功" : "用户不存在"}};
            if (reply >= 1) {
                envelope.insert("result",
                                QJsonObject{{"userId", 77}, {"code", phone}, {"nickName", "七七"}, {"state", 1}});
                envelope.insert("token", "T0KEN");
                envelope.insert("isSetPwd", 1);
            }
            QVERIFY(m_service.scriptReply(QStringLiteral("user/login"), envelope));
        }
        const Outcome outcome = loginWithPhone(phone, withSuccess);
        // Polls up to 10 s for user 77, since the store can happen without any callback, as in
        // "accepted, no success callback".
        if (stored)
            QTRY_COMPARE_WITH_TIMEOUT(VLMUserManager::defaultUserManager()->userId().toLongLong(), 77, 10000);
        else if (!withSuccess)
            QTest::qWait(700); // no callback to wait for: give a reply time to (not) arrive
        QCOMPARE(outcome.successMsg, successMsg);
        QCOMPARE(outcome.failureMsg, failureMsg);
        // Expects one call when a message is expected and none otherwise.
        QCOMPARE(outcome.calls, successMsg.isEmpty() && failureMsg.isEmpty() ? 0 : 1);
        const auto after = VLMUserManager::account();
        QVERIFY(after);
        if (stored) {
            QCOMPARE(after->userId.toLongLong(), 77);
            QCOMPARE(after->nickName, QStringLiteral("七七"));
            QCOMPARE(after->token, QStringLiteral("T0KEN"));
            QVERIFY(after->isSetPwd);
        } else {
            QCOMPARE(after->userId, before->userId);
            QCOMPARE(after->token, before->token);
        }
    }

    void loginScreenWhenLoggedOut()
    {
        auto *screen = new ViewController;
        m_phone.window()->setRootViewController(screen);
        QCoreApplication::processEvents();

        logIn();
        QVERIFY(VLMLoginHelper::isUserLogedIn());
        QVERIFY(VLMLoginHelper::isUserLogedInInViewController(screen));
        QVERIFY(!screen->presentedViewController());

        // Saving no user ends the session. After the check on `screen` and the finished
        // transitions, a navigation stack with a top screen must be presented over it.
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        QVERIFY(!VLMLoginHelper::isUserLogedIn());
        QVERIFY(!VLMLoginHelper::isUserLogedInInViewController(screen));
        ViewController::finishRunningTransitions();
        auto *nav = qobject_cast<NavigationController *>(screen->presentedViewController());
        QVERIFY(nav);
        QVERIFY(nav->topViewController());
    }

    void windowSwitch()
    {
        logIn();
        UserDefaults *defaults = UserDefaults::standard();
        // Removing the stored build version makes the first switch treat it as new and write it
        // once.
        defaults->removeObjectForKey(QString::fromLatin1(WindowExtension::kBuildVersionKey));
        QSignalSpy written(defaults, &UserDefaults::valueChanged);
        WindowExtension::switchRootViewController(m_phone.window());
        QVERIFY(!VLMUserManager::account());
        auto *nav = qobject_cast<NavigationController *>(m_phone.window()->rootViewController());
        QVERIFY(nav);
        QVERIFY(nav->topViewController());
        QCOMPARE(defaults->stringForKey(QString::fromLatin1(WindowExtension::kBuildVersionKey)),
                 WindowExtension::buildVersion());
        QCOMPARE(written.count(), 1);

        // The second time the version is known: nothing is written.
        WindowExtension::switchRootViewController(m_phone.window());
        QCOMPARE(written.count(), 1);
        // The second switch still builds a new root stack.
        QVERIFY(m_phone.window()->rootViewController() != nav);
    }
};

QTEST_MAIN(TestLoginHelper)
#include "tst_loginhelper.moc"
