/*
 * Drives the login screen inside a phone window the way a member would, then checks what the
 * progress HUD shows, what the user manager and the UserDefaults "code" key end up holding, and
 * which controller becomes the window's root. Each test builds a fresh login screen under a
 * navigation controller, either through showLogin or by hand, and taps through login, which types
 * with ScreenDriver and clicks the button named "loginBtn". init resets the stored code and user,
 * the HUD style, the notification router and the recorded push calls before every test and every
 * data row, so no case inherits another's session. Several tests script replies for
 * "user/judgeUserBycp" on the local service to reach refusals, slow replies and malformed records.
 */
#include "AlertController.h"
#include "BarButtonItem.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "RecordingPushClient.h"
#include "ScreenDriver.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "UserDefaults.h"
#include "VLMAPefectUserInfoViewController.h"
#include "VLMLoginViewController.h"
#include "VLMUserManager.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

// The login screen driven as a member would, against the local service.
class TestLogin : public ScreenSuite
{
    Q_OBJECT

    RecordingPushClient *m_push = nullptr;

    // Replaces the window's root with a navigation controller that holds a new login screen built
    // with the given entry value, then runs pending events so the screen is laid out before the
    // caller types into it.
    VLMLoginViewController *showLogin(quint64 enterFrom)
    {
        auto *login = new VLMLoginViewController(enterFrom);
        m_phone.window()->setRootViewController(new QXNavigationController(login));
        QCoreApplication::processEvents();
        return login;
    }

    // The phone is typed before the password, and only then is the button clicked, because the
    // tests expect the screen's checks to run on the click and not while typing.
    static void login(VLMLoginViewController *screen, const QString &phone, const QString &password)
    {
        ScreenDriver::type(screen->phoneTf(), phone);
        ScreenDriver::type(screen->pwdTf(), password);
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("loginBtn")), Qt::LeftButton);
    }

public:
    // The login screen is what logs the member in.
    TestLogin()
        : ScreenSuite({.member = QString()})
    {
    }

private slots:
    // The platform doubles are installed with m_push before the suite is set up;
    // loginReachesTheTabShell later reads the recorded setTags calls back from it.
    void initTestCase()
    {
        PlatformDoubles::install(&m_push);
        QVERIFY(setUpSuite());
    }

    void cleanupTestCase() { tearDownSuite(); }

    // Runs before every test function and every data row. setUpTest must succeed, and then each
    // row starts logged out, with no saved "code", the light HUD style and no notification router.
    void init()
    {
        QVERIFY(setUpTest());
        UserDefaults::standard()->removeObjectForKey(QStringLiteral("code"));
        // Saving nullopt clears the stored user, so VLMUserManager::account() reads empty until a
        // login succeeds.
        VLMUserManager::saveUser(std::nullopt);
        ProgressHUD::setDefaultStyle(HUDStyle::Light);
        // An empty router, so routing's lambda, which captures a local list by reference, never
        // outlives its own row.
        VLMLoginViewController::setNotificationRouter({});
        // The recorded push calls are cleared only when install left m_push set.
        if (m_push)
            m_push->clear();
    }

    // The checks in their order; the first failing one speaks and nothing is sent.
    void validation_data()
    {
        // Each row gives the typed phone, the typed password and the text the info HUD must show.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("info");
        QTest::newRow("no phone") << ""
                                  << "abc123"
                                  << "请输入手机号";
        // A phone made only of spaces counts as empty, so it gets the same text as an empty phone.
        QTest::newRow("spaces only phone") << "   "
                                           << "abc123"
                                           << "请输入手机号";
        // Ten digits is one short of the eleven that the message asks for.
        QTest::newRow("ten digits") << "1380000000"
                                    << "abc123"
                                    << "请输入11位手机号码";
        QTest::newRow("no password") << DemoMember::active << ""
                                     << "请输入密码";
        // A password made only of spaces counts as empty, just as the phone does.
        QTest::newRow("spaces only password") << DemoMember::active << "      "
                                              << "请输入密码";
        // Five characters is one below the six-character floor named in the message.
        QTest::newRow("five characters") << DemoMember::active << "abc12"
                                         << "密码长度必须为6-16位";
        // A three-digit phone with an empty password still gets the phone's length message, so the
        // phone rules run before the password is looked at.
        QTest::newRow("phone checked first") << "138"
                                             << ""
                                             << "请输入11位手机号码";
    }
    // Every row must end in an info HUD with the row's text, no spinner and no stored account,
    // which is how the test sees that no request went out.
    void validation()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, info);
        auto *screen = showLogin(LoginEnterFromDefault);
        login(screen, phone, password);
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
        QCOMPARE(ProgressHUD::lastStatus(), info);
        QVERIFY(!ScreenDriver::spinnerShown());
        QVERIFY(!VLMUserManager::account());
    }

    // With the phone offline, a well-formed login ends on the offline text and shows no spinner.
    void offlineSendsNothing()
    {
        QVERIFY(m_phone.goOffline());
        auto *screen = showLogin(LoginEnterFromDefault);
        // The history is reset after the screen appears, so lastStatus can only come from the tap.
        ProgressHUD::resetHistory();
        login(screen, DemoMember::active, DemoMember::password);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    // The phone field takes ASCII digits only: letters are never typed, and
    // beyond that only the length is checked.
    void phoneFieldTakesDigitsOnly()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        // Letters are dropped as they are typed, so the field stays empty and the tap gets the
        // empty-phone message.
        login(screen, QStringLiteral("abcdefghijk"), DemoMember::password);
        QCOMPARE(screen->phoneTf()->text(), QString());
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请输入手机号"));
        // Mixed input keeps only its digits: "1x5" leaves "15".
        ScreenDriver::type(screen->phoneTf(), QStringLiteral("1x5"));
        QCOMPARE(screen->phoneTf()->text(), QStringLiteral("15"));
        // Other scripts' digits are no phone number either (pasted, as no key types them).
        screen->phoneTf()->insert(QStringLiteral("１３"));
        QCOMPARE(screen->phoneTf()->text(), QStringLiteral("15"));
        login(screen, QStringLiteral("1380000000"), DemoMember::password);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请输入11位手机号码"));
    }

    // The limits apply while typing, not on the tap: a twelfth digit is refused, and a seventeenth
    // password character is refused on the spot with a warning.
    void liveRules()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        // Twelve digits are typed, and only the first eleven stay, which must equal
        // DemoMember::active.
        ScreenDriver::type(screen->phoneTf(), QStringLiteral("138000000019"));
        QCOMPARE(screen->phoneTf()->text(), DemoMember::active);
        QCOMPARE(screen->phoneNumber(), DemoMember::active);

        // Sixteen characters is exactly the maximum, so no HUD has been shown yet.
        ScreenDriver::type(screen->pwdTf(), QStringLiteral("abcdefghij123456"));
        QCOMPARE(screen->password(), QStringLiteral("abcdefghij123456"));
        QVERIFY(ProgressHUD::history().isEmpty());
        // The seventeenth key is rejected: the warning appears and the text stays at sixteen
        // characters.
        QTest::keyClick(screen->pwdTf(), Qt::Key_7);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("密码长度最多16位"));
        QCOMPARE(screen->pwdTf()->text(), QStringLiteral("abcdefghij123456"));

        // Trimmed: spaces around the number are not part of it.
        ScreenDriver::type(screen->phoneTf(), QStringLiteral(" 13800000002 "));
        QCOMPARE(screen->phoneNumber(), DemoMember::second);
    }

    // Each click on the eye button switches the password field between masked and plain echo,
    // starting masked.
    void showPassword()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        auto *button = screen->findChild<QPushButton *>(QStringLiteral("viewPassWordBtn"));
        QCOMPARE(screen->pwdTf()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(screen->pwdTf()->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(screen->pwdTf()->echoMode(), QLineEdit::Password);
    }

    // Typed text stands 10 points in from the box's edge and, in the password
    // box, never runs under "显示" however long it is.
    void fieldsKeepTheirTextInside()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        auto *button = screen->findChild<QPushButton *>(QStringLiteral("viewPassWordBtn"));
        // The button is a child of the password field, so its geometry is in the field's
        // coordinates and can be compared with the cursor's x.
        QCOMPARE(button->parentWidget(), screen->pwdTf());
        QTest::mouseClick(button, Qt::LeftButton); // the text in clear, as wide as it is
        for (QLineEdit *field : {screen->phoneTf(), screen->pwdTf()}) {
            field->setText(QString(40, QLatin1Char('8')));
            field->home(false);
            // Reads the cursor's centre x in field coordinates through the input-method query,
            // which reflects how far the text has scrolled.
            const auto cursorX = [field] { return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
            // With the cursor at the start of the text, it must stand at least 10 points in, which
            // is the left margin.
            QVERIFY2(cursorX() >= 10, qPrintable(field->objectName()));
            field->end(false);
            // Without this paint the cursor x would still come from the unscrolled text, and the
            // right-hand check would test nothing.
            field->grab(); // a paint scrolls the text to the cursor
            const bool password = field == screen->pwdTf();
            // In the password field the right-hand limit is the eye button's left edge, and in the
            // phone field it is a 10-point margin, mirroring the left.
            const int limit = password ? button->geometry().left() : field->width() - 10;
            QVERIFY2(cursorX() <= limit, qPrintable(field->objectName()));
            // The button sits flush with the field's right edge; QRect's right() is inclusive, so
            // flush means width - 1.
            if (password)
                QCOMPARE(button->geometry().right(), field->width() - 1);
        }
    }

    // A number handed over through setPhone shows in the field, while setPwd leaves the password
    // box empty.
    void prefill()
    {
        auto *login = new VLMLoginViewController(LoginEnterFromDefault);
        login->setPhone(QStringLiteral("13900000000"));
        login->setPwd(QStringLiteral("secret1"));
        m_phone.window()->setRootViewController(new QXNavigationController(login));
        QCoreApplication::processEvents();
        QCOMPARE(login->phoneTf()->text(), QStringLiteral("13900000000"));
        QVERIFY(login->pwdTf()->text().isEmpty());

        // "code" wins over the handed-over number.
        UserDefaults::standard()->setObject(DemoMember::second, QStringLiteral("code"));
        auto *again = new VLMLoginViewController(LoginEnterFromDefault);
        again->setPhone(QStringLiteral("13900000000"));
        again->setPwd(QStringLiteral("secret1"));
        m_phone.window()->setRootViewController(new QXNavigationController(again));
        QCoreApplication::processEvents();
        QCOMPARE(again->phoneTf()->text(), DemoMember::second);
        QCOMPARE(again->phoneNumber(), DemoMember::second);

        // The find-password form hands the number back.
        NotificationCenter::defaultCenter()->post(
            QStringLiteral("kDidFindLoginPwdSucceedNotification"), {},
            {{QStringLiteral("phone"), QStringLiteral("13700000000")}, {QStringLiteral("pwd"), QStringLiteral("x")}});
        // The post takes effect at once, with no event-loop turn, both in the field and in
        // phoneNumber.
        QCOMPARE(again->phoneTf()->text(), QStringLiteral("13700000000"));
        QCOMPARE(again->phoneNumber(), QStringLiteral("13700000000"));
    }

    // A real login against the local service swaps the root for the tab bar controller, stores a
    // user with a positive id, a token and isSetPwd, saves the phone as "code", and leaves the HUD
    // style light.
    void loginReachesTheTabShell()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        login(screen, DemoMember::active, DemoMember::password);
        // Waits up to five seconds for the reply and the swap of the root.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QXTabBarController *>(m_phone.window()->rootViewController()), 5000);
        const auto user = VLMUserManager::account();
        QVERIFY(user);
        QVERIFY(user->userId.toLongLong() > 0);
        QVERIFY(!user->token.isEmpty());
        QVERIFY(user->isSetPwd);
        QCOMPARE(user->code, DemoMember::active);
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), DemoMember::active);
        QCOMPARE(ProgressHUD::defaultStyle(), HUDStyle::Light);
        // The push alias follows the member just logged in.
        QTRY_VERIFY_WITH_TIMEOUT(m_push->callNames().contains(QStringLiteral("setTags")), 3000);
        // Keeps the last setTags call, since more than one may have been recorded; if none
        // matched, found stays default-built and the comparison below fails.
        const RecordedCall last = [this] {
            RecordedCall found;
            for (const auto &call : m_push->calls())
                if (call.name == QLatin1String("setTags"))
                    found = call;
            return found;
        }();
        // The second argument of that call must be the member's phone.
        QCOMPARE(last.args.value(1).toString(), DemoMember::active);
    }

    // A wrong password gets an error HUD and switches the HUD to the custom style with dark
    // colours. It stores nothing, leaves the previous "code" in place and keeps the login's
    // navigation controller as the root.
    void refusedLoginSpeaksInTheDarkStyle()
    {
        // A different previous code is stored first, so the test can see that a refused login
        // leaves it untouched.
        UserDefaults::standard()->setObject(DemoMember::second, QStringLiteral("code"));
        auto *screen = showLogin(LoginEnterFromDefault);
        login(screen, DemoMember::active, QStringLiteral("wrong-password"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Error, 5000);
        QVERIFY(!ProgressHUD::lastStatus().isEmpty());
        QCOMPARE(ProgressHUD::defaultStyle(), HUDStyle::Custom);
        // Nearly opaque: the form's texts must not show through.
        QCOMPARE(ProgressHUD::backgroundColor(), QColor(43, 43, 43, qRound(0.95 * 255)));
        QCOMPARE(ProgressHUD::foregroundColor(), QColor(Qt::white));
        QVERIFY(!VLMUserManager::account());
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), DemoMember::second);
        QCOMPARE(m_phone.window()->rootViewController()->metaObject()->className(), "QXNavigationController");

        // The next attempt sets the light style back.
        login(screen, DemoMember::active, QStringLiteral("abc"));
        QCOMPARE(ProgressHUD::defaultStyle(), HUDStyle::Light);
    }

    // Columns: the member's phone, the screen's entry value, the "code" stored before the login
    // (empty means none), where the login must end, and whether the pending task is handed to the
    // router.
    void routing_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<quint64>("enterFrom");
        QTest::addColumn<QString>("previousCode");
        QTest::addColumn<QString>("expected"); // "tabs", "first-login", "closed"
        QTest::addColumn<bool>("replayed");
        QTest::newRow("launch") << DemoMember::active << quint64(0) << ""
                                << "tabs" << false;
        // The same member coming from the settings row: the presented login just closes and
        // uncovers what lay under it.
        QTest::newRow("settings") << DemoMember::active << quint64(1) << DemoMember::active << "closed" << false;
        // Another member after a logout: a fresh shell, none of the former member's screens.
        QTest::newRow("settings, other member")
            << DemoMember::active << quint64(1) << DemoMember::second << "tabs" << false;
        // An entry value with no row of its own, 7 here, behaves like the settings value 1.
        QTest::newRow("unknown code acts as settings") << DemoMember::active << quint64(7) << ""
                                                       << "closed" << false;
        // Only the same member coming from the notification value is replayed; another member, or
        // no previous member at all, gets a fresh shell with no replay.
        QTest::newRow("notification, same member")
            << DemoMember::active << quint64(2) << DemoMember::active << "tabs" << true;
        QTest::newRow("notification, other member")
            << DemoMember::active << quint64(2) << DemoMember::second << "tabs" << false;
        QTest::newRow("notification, first login on device") << DemoMember::active << quint64(2) << ""
                                                             << "tabs" << false;
        // A member flagged for first login lands on the info form whatever the entry value is.
        QTest::newRow("first-login member, launch") << DemoMember::firstLogin << quint64(0) << ""
                                                    << "first-login" << false;
        QTest::newRow("first-login member, notification")
            << DemoMember::firstLogin << quint64(2) << DemoMember::firstLogin << "first-login" << false;
        QTest::newRow("first-login member, settings") << DemoMember::firstLogin << quint64(1) << ""
                                                      << "first-login" << false;
    }
    void routing()
    {
        QFETCH(QString, phone);
        QFETCH(quint64, enterFrom);
        QFETCH(QString, previousCode);
        QFETCH(QString, expected);
        QFETCH(bool, replayed);
        // An empty previousCode leaves "code" absent, as init removed it.
        if (!previousCode.isEmpty())
            UserDefaults::standard()->setObject(previousCode, QStringLiteral("code"));

        QList<QPair<qint64, qint64>> routed;
        // The router records each (taskId, msgType) pair instead of opening anything.
        VLMLoginViewController::setNotificationRouter([&routed](qint64 taskId, qint64 msgType) {
            routed.append({taskId, msgType});
        });

        // Under the login screen: a shell that a presented login uncovers.
        auto *under = new QXNavigationController(new PlaceholderViewController(QStringLiteral("设置")));
        m_phone.window()->setRootViewController(under);
        auto *screen = new VLMLoginViewController(enterFrom);
        // msgType 1 and taskId 42 are what a replay must hand to the router, as checked at the
        // end.
        screen->setMsgType(1);
        screen->setTaskId(42);
        auto *nav = new QXNavigationController(screen);
        under->presentViewController(nav, false);
        QCoreApplication::processEvents();
        QPointer<QXNavigationController> loginNav(nav);

        login(screen, phone, DemoMember::password);
        // For "tabs" the root becomes a tab bar controller. For "closed" the presented login is
        // dismissed and under stays the root. For first-login the form is pushed onto the login's
        // own navigation as its second entry, while under stays the root.
        if (expected == QLatin1String("tabs")) {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QXTabBarController *>(m_phone.window()->rootViewController()), 5000);
        } else if (expected == QLatin1String("closed")) {
            QTRY_VERIFY_WITH_TIMEOUT(!under->presentedViewController(), 5000);
            QCOMPARE(m_phone.window()->rootViewController(), under);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(nav->viewControllers().size(), 2, 5000);
            QCOMPARE(nav->topViewController()->title(), QStringLiteral("个人信息完善"));
            QCOMPARE(m_phone.window()->rootViewController(), under);
        }
        // Whatever the route, the phone that logged in is stored as "code".
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), phone);
        // routed must be empty exactly when no replay is expected.
        QCOMPARE(routed.isEmpty(), !replayed);
        if (replayed)
            QCOMPARE(routed.first(), qMakePair(qint64(42), qint64(1)));
    }

    // Presented on its own (the money forms' alert), with no stack to push
    // onto: the first-login form comes in a navigation of its own, the
    // spinner goes, and its back item, once confirmed, uncovers the login
    // screen again.
    void presentedAloneLeadsTheFirstLoginMemberToTheForm()
    {
        // The real form, for this test only: its back confirms before it goes.
        ScreenRegistry::shared()->registerScreen(ScreenName::FirstLoginForm, [](const QVariantMap &args) {
            return ScreenRegistry::titled(new VLMAPefectUserInfoViewController, args);
        });
        // The scope guard unregisters the form even when a check returns early, so the
        // registration never reaches later tests.
        const auto unregister = qScopeGuard([] { ScreenRegistry::shared()->unregisterScreen(ScreenName::FirstLoginForm); });
        auto *under = new QXNavigationController(new PlaceholderViewController(QStringLiteral("提供帮助")));
        m_phone.window()->setRootViewController(under);
        // Built with no entry value and presented bare, not inside a navigation controller, so
        // there is no stack to push the form onto.
        auto *screen = new VLMLoginViewController;
        under->presentViewController(screen, false);
        QCoreApplication::processEvents();
        login(screen, DemoMember::firstLogin, DemoMember::password);
        // Success shows as the login presenting something of its own.
        QTRY_VERIFY_WITH_TIMEOUT(screen->presentedViewController(), 5000);
        auto *nav = qobject_cast<NavigationController *>(screen->presentedViewController());
        QVERIFY(nav);
        QCOMPARE(nav->viewControllers().size(), 1);
        ViewController *form = nav->topViewController();
        QCOMPARE(form->title(), QStringLiteral("个人信息完善"));
        QVERIFY(VLMUserManager::account());
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), DemoMember::firstLogin);
        // Either the HUD is hidden or its last kind is not a spinner; a visible spinner would mean
        // the wait was never ended.
        QVERIFY(!(ProgressHUD::isVisible() && ProgressHUD::lastKind() == HUDKind::Spinner));
        QCOMPARE(m_phone.window()->rootViewController(), under);

        // The form's own notice comes once it is on screen; the member closes it.
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current()
                                     && AlertController::current()->objectName() == QLatin1String("perfectWarningAlert"),
                                 5000);
        // Closes the form's notice, so the back item is the next thing the member uses.
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("知道了")));
        BarButtonItem *backItem = form->navigationItem()->leftBarButtonItem();
        QVERIFY(backItem && backItem->customView());
        auto *back = qobject_cast<QAbstractButton *>(backItem->customView());
        QVERIFY(back);
        // The custom view may become visible only after layout, so the test waits for it.
        QTRY_VERIFY(back->isVisible());
        // The first click only asks: the form stays until the confirming action is chosen.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->message(), QStringLiteral("你还没有完善个人信息，确定要返回吗？"));
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->presentedViewController(), 5000);
        // The login is still presented over under, so the member is back on the login screen.
        QCOMPARE(under->presentedViewController(), screen);
    }

    // The reply holds on to what it must keep: a login the service accepted
    // is stored even when its screen went before the reply.
    void releasedScreenStillKeepsTheSession()
    {
        // The scripted reply carries userId 41 and token "T0KEN", so the stored account can be
        // matched to this reply and to no other.
        QVERIFY(
            m_service.scriptReply(QStringLiteral("user/judgeUserBycp"),
                                  {{QStringLiteral("status"), 1},
                                   {QStringLiteral("msg"), QStringLiteral("登录成功")},
                                   {QStringLiteral("token"), QStringLiteral("T0KEN")},
                                   {QStringLiteral("result"), QJsonObject{{QStringLiteral("userId"), 41},
                                                                          {QStringLiteral("code"), DemoMember::active},
                                                                          {QStringLiteral("state"), 1}}}},
                                  200, 1, 300));
        // A QPointer, so the test can see the screen being destroyed.
        QPointer<VLMLoginViewController> screen = showLogin(LoginEnterFromDefault);
        login(screen, DemoMember::active, DemoMember::password);
        // Replacing the root before the reply arrives takes the login screen down with its old
        // root.
        m_phone.window()->setRootViewController(new ViewController);
        QTRY_VERIFY(screen.isNull());

        // The session is still stored after the screen has gone, so storing it cannot depend on
        // the screen being alive.
        QTRY_VERIFY_WITH_TIMEOUT(VLMUserManager::account().has_value(), 5000);
        QCOMPARE(VLMUserManager::account()->userId.toLongLong(), 41);
        QCOMPARE(VLMUserManager::account()->token, QStringLiteral("T0KEN"));
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("code")), DemoMember::active);
    }

    // While a login is on its way a second tap sends nothing: the scripted
    // refusal is the only answer, no real login follows it.
    void secondTapWhileLoggingInSendsNothing()
    {
        // Only one refusal is scripted; the check below that no account is stored is what would
        // catch a second request that reached the real login.
        QVERIFY(m_service.scriptReply(
            QStringLiteral("user/judgeUserBycp"),
            {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("稍后再试")}}, 200, 1, 300));
        auto *screen = showLogin(LoginEnterFromDefault);
        login(screen, DemoMember::active, DemoMember::password);
        // The second click comes while the first request is still outstanding.
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("loginBtn")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("稍后再试"), 5000);
        QVERIFY(!VLMUserManager::account());
        QCOMPARE(m_phone.window()->rootViewController()->metaObject()->className(), "QXNavigationController");
    }

    // A reply whose member id is not exact, or whose record could not be stored,
    // is a failed login: nothing is stored, the previous session stays.
    void loginWithAnUnusableRecordFails_data()
    {
        QTest::addColumn<QByteArray>("result"); // the reply's "result", as JSON text
        // A fractional id is not an exact integer.
        QTest::newRow("userId 1.5") << QByteArray("{\"userId\":1.5,\"code\":\"13800000001\",\"state\":1}");
        // 2^63 + 5 is above qint64's largest value, 2^63 - 1.
        QTest::newRow("userId 2^63 + 5") << QByteArray("{\"userId\":9223372036854775813,\"state\":1}");
        QTest::newRow("userId as a fraction text") << QByteArray("{\"userId\":\"2.5\",\"state\":1}");
        // A two-megabyte nickname, which the row's name says is over the archive's limit.
        QTest::newRow("a nickname over the archive's limit") << QByteArray("{\"userId\":3,\"state\":1,\"nickName\":\"")
                                                                    + QByteArray(2 * 1024 * 1024, 'n')
                                                                    + QByteArray("\"}");
    }
    void loginWithAnUnusableRecordFails()
    {
        QFETCH(QByteArray, result);
        // A previous session with id 41 and the second member's code is saved first, so the test
        // can see it survive.
        VLMUser previous;
        previous.userId = qint64(41);
        previous.code = DemoMember::second;
        QVERIFY(VLMUserManager::saveUser(previous));
        // The raw body puts the row's JSON text in unchanged as "result".
        QVERIFY(m_service.scriptRawReply(
            QStringLiteral("user/judgeUserBycp"), 200,
            "{\"status\":1,\"msg\":\"登录成功\",\"token\":\"T\",\"result\":" + result + "}", "application/json", 1));
        auto *screen = showLogin(LoginEnterFromDefault);
        login(screen, DemoMember::active, DemoMember::password);
        // A record that cannot be used ends on the same network text as the transport failure
        // below.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        QCOMPARE(m_phone.window()->rootViewController()->metaObject()->className(), "QXNavigationController");
        // The previous user's id is still the one that requests use.
        QCOMPARE(VLMUserManager::defaultUserManager()->requestUserId(), 41);
        QVERIFY(UserDefaults::standard()->stringForKey(QStringLiteral("code")).isEmpty());
        // Clears the scripted reply, so the next row scripts its own.
        QVERIFY(m_service.clearScriptedReplies());
    }

    void transportFailure()
    {
        auto *screen = showLogin(LoginEnterFromDefault);
        // Keeps the current root so it can be restored after the failed login.
        const QString root = qEnvironmentVariable("QX_SERVICE_ROOT");
        // Set after the screen is shown and before the tap, so the tap's request goes to port 1 on
        // the loopback address.
        qputenv("QX_SERVICE_ROOT", "https://127.0.0.1:1/VelmoraFine/");
        login(screen, DemoMember::active, DemoMember::password);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        // Restored before the last check, so later tests reach the local service again.
        qputenv("QX_SERVICE_ROOT", root.toUtf8());
        QVERIFY(!VLMUserManager::account());
    }
};

// Builds the application object and runs the private slots in the order they are declared, with
// each data function feeding the slot of the same name.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
