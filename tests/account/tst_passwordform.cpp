/*
 * Drives the set-password form in each mode its rows name (change login, find, second level,
 * register) and checks what it shows, what it refuses and what it sends. Each test puts a fresh
 * navigation stack in the window and pushes the form onto it through showForm. Fields and buttons
 * are then found by object name, text is typed and buttons are tapped. Outcomes are read back from
 * the ProgressHUD history, from the recording SMS double installed once per suite, from replies
 * scripted on the local service, and from notifications. The suite logs the member in before each
 * test, and init checks that no second-level password is set yet.
 */
#include "AlertController.h"
#include "Clock.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "QXNavigationController.h"
#include "RecordingSmsClient.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "VLMPSetPasswordViewController.h"
#include "VLMUserManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QtTest>

// The password form in its four modes, driven as a member would. The SMS
// client is a double that accepts "123456"; the service's replies are
// scripted where a test needs an odd one.
class TestPasswordForm : public ScreenSuite
{
    Q_OBJECT

    RecordingSmsClient *m_sms = nullptr;
    // A QPointer reads null once the controller is destroyed instead of dangling; showForm
    // reassigns it for each test.
    QPointer<QXNavigationController> m_nav;
    // The code the SMS double accepts; fillAll types it into the verification field so that the
    // SMS check passes.
    static constexpr auto kCode = "123456";

    // Replaces the window root with a new stack before pushing, so each test starts with exactly
    // the placeholder root and the form. Later checks compare viewControllers().size() with 1 to
    // tell that the form was popped. Events are processed after each step so the root and the
    // pushed form exist as widgets before fields are looked up.
    VLMPSetPasswordViewController *showForm(qint64 type)
    {
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("设置")));
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        auto *form = VLMPSetPasswordViewController::initWithType(type);
        m_nav->pushViewController(form, false);
        QCoreApplication::processEvents();
        return form;
    }

    // Fields are named key plus "Field", so "pwd" finds "pwdField"; a missing field gives null.
    static QLineEdit *field(QWidget *form, const QString &key)
    {
        return form->findChild<QLineEdit *>(key + QStringLiteral("Field"));
    }

    // On a missing button, QVERIFY2 records the failure and returns from tap alone; the calling
    // test goes on to its next check.
    static void tap(QWidget *form, const char *name)
    {
        auto *button = form->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Types into the field; "<emptied>" types a character and deletes it again.
    static void fill(QWidget *form, const QString &key, const QString &text)
    {
        // A null string means "leave the field untouched". Data rows use this to keep an untouched
        // field apart from an empty one.
        if (text.isNull())
            return;
        QLineEdit *f = field(form, key);
        QVERIFY2(f, qPrintable(key));
        // The field receives an edit but ends empty, so the form sees a touched, empty field. The
        // row "find: emptied password counts as filled" relies on this.
        if (text == QLatin1String("<emptied>")) {
            ScreenDriver::type(f, QStringLiteral("x"));
            QTest::keyClick(f, Qt::Key_Backspace);
            return;
        }
        ScreenDriver::type(f, text);
    }

    // Fills every field so that each local check passes. The phone is typed only in find and
    // register modes, because in the other modes it is prefilled and disabled (see
    // titlesAndFixedPhone). The same password goes into both password fields so they match.
    void fillAll(QWidget *form, qint64 type, const QString &pwd)
    {
        if (type == PasswordFormTypeFindLogin || type == PasswordFormTypeRegister)
            fill(form, QStringLiteral("code"), DemoMember::noPayPassword);
        fill(form, QStringLiteral("verityCode"), QString::fromLatin1(kCode));
        fill(form, QStringLiteral("pwd"), pwd);
        fill(form, QStringLiteral("confirmPwd"), pwd);
    }

    // The service path the confirm posts to in each mode, so replyStatus can script the reply for
    // that request. Change-login and second-level share "user/UpdateUserPwd".
    static QString pathOf(qint64 type)
    {
        if (type == PasswordFormTypeFindLogin)
            return QStringLiteral("team/ForgetPwd");
        if (type == PasswordFormTypeRegister)
            return QStringLiteral("user/register");
        return QStringLiteral("user/UpdateUserPwd");
    }

public:
    // Setting the second-level password changes the session; each test starts without one.
    TestPasswordForm()
        : ScreenSuite({.member = DemoMember::noPayPassword, .logInBeforeEachTest = true})
    {
    }

private slots:
    // Installs the platform doubles and receives the recording SMS client in m_sms before the
    // suite is set up. init and the tests read m_sms.
    void initTestCase()
    {
        PlatformDoubles::install(nullptr, nullptr, &m_sms);
        QVERIFY(setUpSuite());
    }

    void cleanupTestCase() { tearDownSuite(); }

    void init()
    {
        QVERIFY(setUpTest());
        // Precondition for every test: the logged-in member starts without a second-level
        // password, so replyStatus can see it being set.
        QVERIFY(!VLMUserManager::defaultUserManager()->isSetPwd());
        // Clears the record of SMS calls, so callNames() holds only the calls this test makes.
        m_sms->clear();
    }

    void cleanup() { tearDownTest(); }

    // Mode 7 is outside the four named modes: the title is empty, the phone is editable and the
    // placeholder uses the login length. "fixed" means the phone is prefilled with the member's
    // number and disabled.
    void titlesAndFixedPhone_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("change") << qint64(1) << "修改登录密码" << true << "请设置6-16位密码";
        QTest::newRow("find") << qint64(2) << "找回密码" << false << "请设置6-16位密码";
        QTest::newRow("second level") << qint64(3) << "设置二级密码" << true << "请设置6位密码";
        QTest::newRow("register") << qint64(4) << "注册" << false << "请设置6-16位密码";
        QTest::newRow("other") << qint64(7) << "" << false << "请设置6-16位密码";
    }
    void titlesAndFixedPhone()
    {
        QFETCH(qint64, type);
        QFETCH(QString, title);
        QFETCH(bool, fixed);
        QFETCH(QString, placeholder);
        auto *form = showForm(type);
        QCOMPARE(form->title(), title);
        QLineEdit *phone = field(form, QStringLiteral("code"));
        QCOMPARE(phone->isEnabled(), !fixed);
        // A fixed phone shows DemoMember::noPayPassword, the logged-in member's number; an
        // editable one starts empty.
        QCOMPARE(phone->text(), fixed ? DemoMember::noPayPassword : QString());
        QCOMPARE(field(form, QStringLiteral("pwd"))->placeholderText(), placeholder);
        QCOMPARE(field(form, QStringLiteral("pwd"))->echoMode(), QLineEdit::Password);
        // != and == have equal precedence and group left to right, so this reads as (button found)
        // == (type is 4): the agreement button exists in register mode and nowhere else.
        QVERIFY(form->findChild<QPushButton *>(QStringLiteral("protocolBtn")) != nullptr == (type == 4));
    }

    // The confirm checks in their order; the first failing one speaks and
    // nothing is checked or sent. One that passes them all asks the SMS client.
    void checksInOrder_data()
    {
        // Each text column holds what is typed into that field, and a null value leaves the field
        // untouched; info is the HUD message expected. The checks run in this order: empty fields,
        // then length, then matching, then the SMS code. For example, in "change: fixed phone
        // counts" the phone is never typed, but it is prefilled in mode 1, so the emptiness check
        // passes and "abc" (3 characters) fails on length.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("info");
        // Null, not empty, so fill skips the field entirely.
        const QString none;
        const QString phone = DemoMember::noPayPassword;
        QTest::newRow("find: nothing typed") << qint64(2) << none << none << none << none << "信息不能为空";
        QTest::newRow("find: phone untouched") << qint64(2) << none << "1"
                                               << "abcdef"
                                               << "abcdef"
                                               << "信息不能为空";
        // The verification code "1" is never length-checked locally; any non-empty code lets the
        // row move on to the password checks.
        QTest::newRow("change: fixed phone counts") << qint64(1) << none << "1"
                                                    << "abc"
                                                    << "abc"
                                                    << "密码长度必须为6-16位";
        QTest::newRow("change: no code") << qint64(1) << none << none << "abcdef"
                                         << "abcdef"
                                         << "信息不能为空";
        QTest::newRow("find: emptied password counts as filled") << qint64(2) << phone << "1"
                                                                 << "<emptied>"
                                                                 << "abcdef"
                                                                 << "密码长度必须为6-16位";
        // 17 characters fail on length before the mismatched confirmation "x" is looked at, so
        // length wins over mismatch.
        QTest::newRow("find: 17 characters") << qint64(2) << phone << "1"
                                             << "abcdefghij1234567"
                                             << "x"
                                             << "密码长度必须为6-16位";
        QTest::newRow("register: 5 characters") << qint64(4) << phone << "1"
                                                << "abcde"
                                                << "abcde"
                                                << "密码长度必须为6-16位";
        // Second-level mode needs exactly six: both 5 and 7 digits give the six-digit message
        // rather than the 6-16 range.
        QTest::newRow("second: 5 digits") << qint64(3) << none << "1"
                                          << "12345"
                                          << "12345"
                                          << "密码长度必须为6位";
        QTest::newRow("second: 7 digits") << qint64(3) << none << "1"
                                          << "1234567"
                                          << "1234567"
                                          << "密码长度必须为6位";
        QTest::newRow("second: differ") << qint64(3) << none << "1"
                                        << "123456"
                                        << "123457"
                                        << "两次输入的密码不一致";
        // Sixteen characters is the longest accepted, so this row gets past length and stops at
        // the mismatch check.
        QTest::newRow("change: 16 characters, differ") << qint64(1) << none << "1"
                                                       << "abcdefghij123456"
                                                       << "abcdefghij12345"
                                                       << "两次输入的密码不一致";
        // Passing every check, the typed code goes to the SMS client, which refuses it.
        QTest::newRow("spaces around confirmation") << qint64(1) << none << "000000"
                                                    << "abcdef"
                                                    << "  abcdef\t"
                                                    << "验证码错误";
    }
    void checksInOrder()
    {
        QFETCH(qint64, type);
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, pwd);
        QFETCH(QString, confirm);
        QFETCH(QString, info);
        auto *form = showForm(type);
        fill(form, QStringLiteral("code"), phone);
        fill(form, QStringLiteral("verityCode"), code);
        fill(form, QStringLiteral("pwd"), pwd);
        fill(form, QStringLiteral("confirmPwd"), confirm);
        // Clears the HUD history so lastKind and lastStatus reflect only the confirm tap.
        ProgressHUD::resetHistory();
        tap(form, "confirmBtn");
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
        QCOMPARE(ProgressHUD::lastStatus(), info);
        // Only the last row passes every local check. Its expected message marks it as the one for
        // which the SMS client should have been called.
        const bool passed = info == QStringLiteral("验证码错误");
        QCOMPARE(m_sms->callNames().contains(QStringLiteral("commitVerificationCode")), passed);
        if (passed) {
            // The commit carries the typed code, the member's number and "86".
            QCOMPARE(m_sms->calls().constLast().args,
                     (QVariantList{QStringLiteral("000000"), DemoMember::noPayPassword, QStringLiteral("86")}));
        }
        // A failed check leaves the form on top: nothing is pushed or popped.
        QCOMPARE(m_nav->topViewController(), form);
        // The fields keep what was typed.
        if (!pwd.isNull() && pwd != QLatin1String("<emptied>"))
            QCOMPARE(field(form, QStringLiteral("pwd"))->text(), pwd);
    }

    // The second-level password takes digits only, typed on any keyboard;
    // the login password takes any character.
    void secondLevelPasswordTakesDigitsOnly_data()
    {
        // "shown" is what the password field holds after "12ab3456" is typed: the digits alone in
        // second-level mode, the text unchanged in change-login mode.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("second level") << qint64(PasswordFormTypeSecondLevel) << "123456";
        QTest::newRow("change login") << qint64(PasswordFormTypeChangeLogin) << "12ab3456";
    }
    void secondLevelPasswordTakesDigitsOnly()
    {
        QFETCH(qint64, type);
        QFETCH(QString, shown);
        auto *form = showForm(type);
        fill(form, QStringLiteral("pwd"), QStringLiteral("12ab3456"));
        // The confirmation spreads digits among a space, a dot and a dash. In second-level mode
        // only the digits remain, so "1 2.3-456" becomes "123456", the same as shown.
        fill(form, QStringLiteral("confirmPwd"), QStringLiteral("1 2.3-456"));
        QCOMPARE(field(form, QStringLiteral("pwd"))->text(), shown);
        // The change-login confirmation is not compared.
        if (type == PasswordFormTypeSecondLevel)
            QCOMPARE(field(form, QStringLiteral("confirmPwd"))->text(), shown);
    }

    // The form coming to rest after a flick ends editing.
    void flickEndsEditing()
    {
        auto *form = showForm(PasswordFormTypeChangeLogin);
        QLineEdit *pwd = field(form, QStringLiteral("pwd"));
        // Focus lands only in an active window, so the test waits for activation before focusing
        // the field.
        m_phone.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_phone.window()));
        pwd->setFocus();
        // QTRY polls because focus changes arrive through the event loop.
        QTRY_COMPARE(QApplication::focusWidget(), pwd);
        // An upward fling of the table; the focus check below passes once the scroll has settled
        // and editing has ended.
        form->tableView()->simulateFling(-200);
        QTRY_VERIFY(QApplication::focusWidget() != pwd);
    }

    // Twelve digits typed into the phone leave the member's eleven-digit number. A ten-digit
    // number then makes getCodeBtn show the eleven-digit message, start no countdown and call
    // nothing on the SMS client.
    void phoneIsCutAndChecked()
    {
        auto *form = showForm(PasswordFormTypeFindLogin);
        QLineEdit *phone = field(form, QStringLiteral("code"));
        ScreenDriver::type(phone, QStringLiteral("138000000051"));
        QCOMPARE(phone->text(), DemoMember::noPayPassword);
        ScreenDriver::type(phone, QStringLiteral("1380000000"));
        tap(form, "getCodeBtn");
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请输入11位手机号码"));
        QVERIFY(!form->isCountingDown());
        QVERIFY(m_sms->calls().isEmpty());
    }

    void codeRequestAndCountdown()
    {
        // A fixed clock makes the countdown move only when Clock::advance is called.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        auto *form = showForm(PasswordFormTypeFindLogin);
        auto *button = form->findChild<QPushButton *>(QStringLiteral("getCodeBtn"));
        const QString normal = button->text();
        // Spaces around the number are trimmed; the request carries the bare number and "86".
        ScreenDriver::type(field(form, QStringLiteral("code")), QStringLiteral(" 13800000005 "));
        tap(form, "getCodeBtn");
        QCOMPARE(m_sms->callNames(), QStringList{QStringLiteral("getVerificationCode")});
        QCOMPARE(m_sms->calls().constFirst().args, (QVariantList{DemoMember::noPayPassword, QStringLiteral("86")}));
        QVERIFY(!button->isEnabled());
        // The countdown starts at 30 s. After 1000 ms it shows 29s, after 28000 more it shows 1s
        // and is still disabled, and after a last 1000 ms (30 s in all) it is enabled again with
        // its original text.
        QCOMPARE(button->text(), QStringLiteral("30s"));
        Clock::advance(1000);
        QCOMPARE(button->text(), QStringLiteral("29s"));
        Clock::advance(28000);
        QCOMPARE(button->text(), QStringLiteral("1s"));
        QVERIFY(!button->isEnabled());
        Clock::advance(1000);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), normal);
        QVERIFY(!form->isCountingDown());

        // Offline: nothing asked, but the countdown runs all the same.
        QVERIFY(m_phone.goOffline());
        // Clears the calls recorded so far so the offline tap can be shown to call nothing.
        m_sms->clear();
        // Offline, the tap shows the network message and calls nothing, yet the countdown still
        // starts at 30s.
        tap(form, "getCodeBtn");
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请检查网络设置哦"));
        QVERIFY(m_sms->calls().isEmpty());
        QVERIFY(form->isCountingDown());
        QCOMPARE(button->text(), QStringLiteral("30s"));
    }

    // The service's answer for each mode: 1 done (the mode's outcome a second
    // later), 0 and any negative status refused (the form stays as it was).
    void replyStatus_data()
    {
        // 4 modes times 3 statuses make 12 rows, named like "mode 2, status -1".
        QTest::addColumn<qint64>("type");
        QTest::addColumn<int>("status");
        for (qint64 type : {1, 2, 3, 4})
            for (int status : {1, 0, -1})
                QTest::addRow("mode %lld, status %d", type, status) << type << status;
    }
    void replyStatus()
    {
        QFETCH(qint64, type);
        QFETCH(int, status);
        // The clock is fixed so that "a second later" is reached with Clock::advance(1000) rather
        // than real time.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        // The message embeds the status, for example "答复-1", so the test can tell text that came
        // from the reply.
        const QString msg = QStringLiteral("答复%1").arg(status);
        QVERIFY(
            m_service.scriptReply(pathOf(type), {{QStringLiteral("status"), status}, {QStringLiteral("msg"), msg}}));
        QVariantMap posted;
        QString postedName;
        QObject observer;
        // Watches both success notifications; the lambda records which one arrived and its
        // userInfo. postedName stays empty if neither is posted.
        for (const QString &name :
             {VLMPSetPasswordViewController::kFindLoginPwdSucceed, VLMPSetPasswordViewController::kRegistSucceed}) {
            NotificationCenter::defaultCenter()->addObserver(&observer, name,
                                                             [&posted, &postedName, name](const Notification &n) {
                                                                 posted = n.userInfo;
                                                                 postedName = name;
                                                             });
        }

        auto *form = showForm(type);
        QPointer<VLMPSetPasswordViewController> guard(form);
        // The second-level password needs six digits; the others need 6-16 characters, and
        // "newpass1" has 8.
        const QString pwd = type == PasswordFormTypeSecondLevel ? QStringLiteral("654321") : QStringLiteral("newpass1");
        fillAll(form, type, pwd);
        tap(form, "confirmBtn");
        // Sent once, however often the button is tapped meanwhile.
        tap(form, "confirmBtn");
        // The second tap comes while the first request is pending and adds no second commit.
        QCOMPARE(m_sms->callNames().count(QStringLiteral("commitVerificationCode")), 1);
        // A negative status shows the re-login alert carrying the reply's message, never a HUD
        // with it, and posts no notification. Confirming the alert clears the account and presents
        // the login screen. The presented screen is dismissed so the next test starts from a bare
        // window.
        if (status < 0) {
            // The session ended: the re-login alert, not the service's words.
            QVERIFY(ScreenDriver::reLoginAlertComes(msg));
            for (const auto &entry : ProgressHUD::history())
                QVERIFY(entry.second != msg);
            QVERIFY(postedName.isEmpty());
            QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
            QVERIFY(!VLMUserManager::account());
            QTRY_VERIFY(qobject_cast<PlaceholderViewController *>(m_phone.window()->topViewController()));
            QCOMPARE(
                qobject_cast<PlaceholderViewController *>(m_phone.window()->topViewController())->screenClassName(),
                QStringLiteral("VLMLoginViewController"));
            m_nav->dismissViewController(false);
            return;
        }
        // Waits up to 5 s for the reply. Status 1 shows a Success HUD; 0 shows an Info HUD.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), msg, 5000);
        QCOMPARE(ProgressHUD::lastKind(), status == 1 ? HUDKind::Success : HUDKind::Info);
        // Moves the clock one second and runs events so the outcome the form schedules after the
        // reply takes place.
        Clock::advance(1000);
        QCoreApplication::processEvents();

        // A refusal leaves the form on top, the member logged in, no second-level password set, no
        // notification, and the typed password in place.
        if (status != 1) {
            QCOMPARE(m_nav->topViewController(), form);
            QVERIFY(VLMUserManager::account());
            QVERIFY(!VLMUserManager::defaultUserManager()->isSetPwd());
            QVERIFY(postedName.isEmpty());
            QCOMPARE(field(form, QStringLiteral("pwd"))->text(), pwd);
            return;
        }
        switch (type) {
        // Success here logs out: the stack falls back to its root, which presents the login screen
        // inside a navigation controller. The dismiss leaves the window clean.
        case PasswordFormTypeChangeLogin: {
            // Logged out; the settings screen shows the login screen, the form is gone.
            QVERIFY(!VLMUserManager::account());
            QCOMPARE(m_nav->viewControllers().size(), 1);
            ViewController *presented = m_nav->topViewController()->presentedViewController();
            auto *loginNav = qobject_cast<NavigationController *>(presented);
            QVERIFY(loginNav);
            auto *login = qobject_cast<PlaceholderViewController *>(loginNav->topViewController());
            QVERIFY(login);
            QCOMPARE(login->screenClassName(), QStringLiteral("VLMLoginViewController"));
            m_nav->topViewController()->dismissViewController(false);
            break;
        }
        // The notification for the mode carries the phone and the new password in its userInfo,
        // and the form is popped.
        case PasswordFormTypeFindLogin:
        case PasswordFormTypeRegister:
            QCOMPARE(postedName, type == PasswordFormTypeFindLogin ? VLMPSetPasswordViewController::kFindLoginPwdSucceed
                                                                   : VLMPSetPasswordViewController::kRegistSucceed);
            QCOMPARE(posted.value(QStringLiteral("phone")).toString(), DemoMember::noPayPassword);
            QCOMPARE(posted.value(QStringLiteral("pwd")).toString(), pwd);
            QTRY_COMPARE(m_nav->viewControllers().size(), 1);
            break;
        // The member is now marked as having a second-level password, and the form is popped.
        case PasswordFormTypeSecondLevel:
            QVERIFY(VLMUserManager::defaultUserManager()->isSetPwd());
            QTRY_COMPARE(m_nav->viewControllers().size(), 1);
            break;
        }
    }

    // The second-level password is recorded when the service accepts it, even
    // after the member has left the form.
    void secondLevelRecordedAfterLeaving()
    {
        // The success reply is scripted for the second-level path with further arguments that hold
        // the reply back, so the form can be left while it is pending.
        QVERIFY(m_service.scriptReply(
            pathOf(3), {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("好")}}, 200, -1, 300));
        auto *form = showForm(PasswordFormTypeSecondLevel);
        fillAll(form, PasswordFormTypeSecondLevel, QStringLiteral("654321"));
        tap(form, "confirmBtn");
        // The spinner shows while the request is pending.
        QVERIFY(ScreenDriver::spinnerShown());
        // The form is popped before the reply arrives; the second-level password must still be
        // recorded.
        m_nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(VLMUserManager::defaultUserManager()->isSetPwd(), 5000);
        // The reply's message is still shown after the form has gone.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("好"));
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }

    // The registration form's agreement link opens the web page screen on
    // the service's agreement page, which the service answers as a page to a
    // plain request, the way the web view asks.
    void agreementLinkOpensTheAgreement()
    {
        auto *form = showForm(PasswordFormTypeRegister);
        tap(form, "protocolBtn");
        QTRY_VERIFY(m_nav->topViewController() != form);
        auto *page = qobject_cast<PlaceholderViewController *>(m_nav->topViewController());
        QVERIFY(page);
        QCOMPARE(page->screenClassName(), QStringLiteral("VLMXWebViewController"));
        QCOMPARE(page->arguments().value(QStringLiteral("title")).toString(), QStringLiteral("用户协议"));
        const QUrl url = page->arguments().value(QStringLiteral("url")).toUrl();
        // The link is the service root plus the article path that findArticleById serves.
        QCOMPARE(url.toString(), m_service.rootUrl() + QStringLiteral("web/findArticleById?articleId=3"));

        // Fetches the page with a separate manager as a plain GET. The reply is declared after the
        // manager, so it is destroyed first.
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits up to 10 s for the page to finish.
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QStringLiteral("text/html")));
        const QString html = QString::fromUtf8(reply->readAll());
        QVERIFY2(html.contains(QStringLiteral("<h1>用户协议</h1>")), qPrintable(html));
    }

    // A code the SMS double accepted proves nothing to the service.
    void serviceRefusesWithoutItsProof()
    {
        // Runs with no saved user, by passing std::nullopt to saveUser.
        VLMUserManager::saveUser(std::nullopt);
        auto *form = showForm(PasswordFormTypeFindLogin);
        fillAll(form, PasswordFormTypeFindLogin, QStringLiteral("newpass1"));
        tap(form, "confirmBtn");
        // The real service refuses: the double checked the code, the service saw no proof.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Info, 5000);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请先获取并验证短信验证码"));
        QCOMPARE(m_nav->topViewController(), form);
    }
};

// Creates the application and runs the private slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPasswordForm)
#include "tst_passwordform.moc"
