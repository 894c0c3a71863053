/*
 * Drives the login, password and first-login screens in a phone window against a running service,
 * on top of ScreenSuite's suite and per-test setup. Each slot builds its own root navigation
 * stack, types into fields found by object name, taps buttons and then waits with the QTRY macros
 * for a HUD status, a top screen or the tab shell. Codes come from requestCode, which taps the
 * code button and polls the service for the code it holds for the number. proofCameOnlyWith reads
 * the service's request log, which a slot first empties with seenRequests(true) so that only the
 * requests after that point are judged.
 */
#include "AlertController.h"
#include "Clock.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "AppScreens.h"
#include "QXMaskView.h"
#include "ScreenSuite.h"
#include "ServiceSmsClient.h"
#include "QXTabBarController.h"
#include "ScreenDriver.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAPefectUserInfoViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMLoginViewController.h"
#include "VLMPSetPasswordViewController.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The roads through the password form and the first-login form as a member
// takes them, against the local service, with the code the service "sent"
// read from its development endpoint.
class TestPasswordRoad : public ScreenSuite
{
    Q_OBJECT

    NavigationController *rootStack() const
    {
        // qobject_cast yields null when the window's root is any other kind of controller, so
        // callers that dereference this rely on having set a navigation root first.
        return qobject_cast<NavigationController *>(m_phone.window()->rootViewController());
    }

    template <typename Screen>
    static Screen *topOf(ViewController *stack)
    {
        auto *nav = qobject_cast<NavigationController *>(stack);
        // Null both when the stack is no navigation controller and when its top screen is not a
        // Screen, so a single QVERIFY on the result checks both.
        return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
    }

    static QLineEdit *field(QWidget *form, const QString &name) { return form->findChild<QLineEdit *>(name); }

    static void tap(QWidget *screen, const char *name)
    {
        auto *button = screen->findChild<QPushButton *>(QLatin1String(name));
        // QVERIFY2 returns only from this helper, with the button's name as the failure message;
        // the failure is still recorded for the running slot.
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Asks for a code and answers the one the service keeps for the number.
    QString requestCode(VLMPSetPasswordViewController *form, const QString &phone)
    {
        tap(form, "getCodeBtn");
        QString code;
        // Polls up to 50 times at 50 ms, about 2.5 seconds, and stops at the first non-empty code;
        // if none came the result is empty, which most callers check.
        for (int i = 0; i < 50 && code.isEmpty(); ++i) {
            QTest::qWait(50);
            code = m_service.pendingSmsCode(phone);
        }
        return code;
    }

    static void typePasswords(QWidget *form, const QString &code, const QString &pwd)
    {
        // The same password goes into both password fields so the confirmation always matches;
        // only the code varies between attempts.
        ScreenDriver::type(field(form, QStringLiteral("verityCodeField")), code);
        ScreenDriver::type(field(form, QStringLiteral("pwdField")), pwd);
        ScreenDriver::type(field(form, QStringLiteral("confirmPwdField")), pwd);
    }

    static void logIn(VLMLoginViewController *login, const QString &phone, const QString &pwd)
    {
        ScreenDriver::type(login->phoneTf(), phone);
        ScreenDriver::type(login->pwdTf(), pwd);
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("loginBtn")), Qt::LeftButton);
    }

    // What the service saw since it last forgot: the text-message proof came
    // with the one request to `spender` and with no other request, before
    // or after it.
    void proofCameOnlyWith(const QString &spender)
    {
        // Counts the requests that carried the proof; the loop demands that a request has it
        // exactly when it goes to `spender` and no proof was counted yet.
        int spent = 0;
        for (const QJsonValue &request : m_service.seenRequests(true)) {
            const QString target = request[QStringLiteral("target")].toString();
            const bool proof = request[QStringLiteral("headers")].toArray().contains(QStringLiteral("proof"));
            // Example with spender team/ForgetPwd: [login, ForgetPwd with proof, login] passes; a
            // second ForgetPwd with proof fails, since spent is 1 by then; a first ForgetPwd
            // without it fails too. The failing request's target is the message.
            QVERIFY2(proof == (target == spender && spent == 0), qPrintable(target));
            spent += proof ? 1 : 0;
        }
        // Also fails when `spender` was never called, because then no proof was counted.
        QCOMPARE(spent, 1);
    }

    bool atTabShell() const { return qobject_cast<QXTabBarController *>(m_phone.window()->rootViewController()); }

public:
    // Each road starts at the login screen.
    TestPasswordRoad()
        : ScreenSuite({.member = QString()})
    {
    }

private slots:
    void initTestCase()
    {
        // Screens are registered and the SMS client installed before the suite starts, so the
        // password forms send their code requests to the service; cleanupTestCase resets the
        // platform clients.
        AppScreens::registerAll();
        PlatformClients::setSms(new ServiceSmsClient);
        QVERIFY(setUpSuite());
        // The roads ask one number for codes within seconds of each other;
        // the minute between two codes is the service tests' concern.
        QVERIFY(m_service.setSetting(QStringLiteral("sms_send_interval_seconds"), 0));
    }

    void cleanupTestCase()
    {
        tearDownSuite();
        PlatformClients::reset();
    }

    void init()
    {
        // Removing the value under "code" and the saved user means no slot inherits a login or a
        // stored value from the slot before it.
        QVERIFY(setUpTest());
        UserDefaults::standard()->removeObjectForKey(QStringLiteral("code"));
        VLMUserManager::saveUser(std::nullopt);
    }

    void cleanup() { tearDownTest(); }

    // Forgot the password: a code by text message, a wrong one refused, the
    // right one accepted, and the new password logs in.
    void forgottenPassword()
    {
        const QString phone = DemoMember::second;
        ScreenRegistry *screens = ScreenRegistry::shared();
        m_phone.window()->setRootViewController(
            screens->createNavigation(screens->create(QStringLiteral("VLMLoginViewController"))));
        QCoreApplication::processEvents();
        auto *login = topOf<VLMLoginViewController>(rootStack());
        QVERIFY(login);
        // The forgotten-password button pushes the form onto the same stack, so the login screen
        // stays below it.
        tap(login, "forgetPwdBtn");
        auto *form = topOf<VLMPSetPasswordViewController>(rootStack());
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("找回密码"));

        // In this form "codeField" takes the phone number; the text-message code goes into
        // "verityCodeField".
        ScreenDriver::type(field(form, QStringLiteral("codeField")), phone);
        const QString code = requestCode(form, phone);
        QVERIFY(!code.isEmpty());
        // A successful code request also starts the form's countdown on the code button.
        QVERIFY(form->isCountingDown());

        // The wrong code is chosen so it can never equal the real one: a real 000000 is tried as
        // 111111, anything else as 000000.
        const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        typePasswords(form, wrong, QStringLiteral("newpass1"));
        tap(form, "confirmBtn");
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("验证码错误"), 5000);
        // A refused code leaves the form on top, so the retry below reuses it.
        QCOMPARE(topOf<VLMPSetPasswordViewController>(rootStack()), form);

        // Empties the request log so that proofCameOnlyWith judges only the attempt with the right
        // code and what follows it.
        m_service.seenRequests(true);
        // Only the code is retyped; the passwords typed at the wrong attempt stay in their fields.
        ScreenDriver::type(field(form, QStringLiteral("verityCodeField")), code);
        tap(form, "confirmBtn");
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Success, 5000);
        // The form pops back to the very login screen that opened it, and that screen gets the
        // phone number filled in.
        QTRY_COMPARE_WITH_TIMEOUT(topOf<VLMLoginViewController>(rootStack()), login, 5000);
        QCOMPARE(login->phoneTf()->text(), phone);

        logIn(login, phone, DemoMember::password);
        // The old password must now be refused before the new one is tried.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Error, 5000);
        QVERIFY(!atTabShell());
        logIn(login, phone, QStringLiteral("newpass1"));
        QTRY_VERIFY_WITH_TIMEOUT(atTabShell(), 5000);
        // The logins and the new member's first loads after the reset carry none.
        proofCameOnlyWith(QStringLiteral("team/ForgetPwd"));
    }

    // A code proves the number once: a second reset needs a new one.
    void aCodeServesOnce()
    {
        const QString phone = DemoMember::second;
        // A fresh stack whose only screen is the password form, created by name with a type
        // argument instead of through the login screen.
        m_phone.window()->setRootViewController(
            ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create(
                QStringLiteral("VLMPSetPasswordViewController"), {{QStringLiteral("type"), 2}})));
        QCoreApplication::processEvents();
        auto *form = topOf<VLMPSetPasswordViewController>(rootStack());
        ScreenDriver::type(field(form, QStringLiteral("codeField")), phone);
        const QString code = requestCode(form, phone);
        typePasswords(form, code, QStringLiteral("newpass2"));
        tap(form, "confirmBtn");
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Success, 5000);
        // Clears the HUD history so the status compared at the end cannot come from this first
        // reset.
        ProgressHUD::resetHistory();
        // Once the reset has used the code, the service holds no pending code for the number.
        QCOMPARE(m_service.pendingSmsCode(phone), QString());
        // The form is still there for a second: the same code again.
        auto *again = VLMPSetPasswordViewController::initWithType(PasswordFormTypeFindLogin);
        rootStack()->pushViewController(again, false);
        QCoreApplication::processEvents();
        ScreenDriver::type(field(again, QStringLiteral("codeField")), phone);
        typePasswords(again, code, QStringLiteral("newpass3"));
        tap(again, "confirmBtn");
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("请先获取验证码"), 5000);
    }

    // The form offers another code after 30 seconds, and the service sends
    // one then: its interval between two codes (the built-in one) is no
    // longer than the form's countdown, and a resend is not met with silence.
    void aResendAfterThirtySecondsSendsACode()
    {
        const QString phone = DemoMember::active;
        m_service.query(QStringLiteral("DELETE FROM settings WHERE name = 'sms_send_interval_seconds'"));
        const auto sends = [&] {
            return m_service.query(QStringLiteral("SELECT sends FROM sms_limits WHERE phone = ?"), {phone}).toInt();
        };
        // Fixing the clock means the form's countdown moves only through Clock::advance.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        m_phone.window()->setRootViewController(
            ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create(
                QStringLiteral("VLMPSetPasswordViewController"), {{QStringLiteral("type"), 2}})));
        QCoreApplication::processEvents();
        auto *form = topOf<VLMPSetPasswordViewController>(rootStack());
        QVERIFY(form);
        ScreenDriver::type(field(form, QStringLiteral("codeField")), phone);
        QVERIFY(!requestCode(form, phone).isEmpty());
        // sms_limits counts the sends per number; one code means one send.
        QCOMPARE(sends(), 1);

        // 30000 ms ends the form's 30-second countdown, so the code button is offered again.
        Clock::advance(30000);
        QVERIFY(!form->isCountingDown());
        // The service's clock, for this number, moves on as far.
        m_service.query(QStringLiteral("UPDATE sms_limits SET last_sent_at = last_sent_at - 30 WHERE phone = ?"),
                        {phone});
        tap(form, "getCodeBtn");
        QVERIFY(form->isCountingDown());
        // A second send proves the service accepted the resend and did not ignore it.
        QTRY_COMPARE_WITH_TIMEOUT(sends(), 2, 5000);
        QVERIFY(!m_service.pendingSmsCode(phone).isEmpty());
        QVERIFY(m_service.setSetting(QStringLiteral("sms_send_interval_seconds"), 0));
    }

    // Change the login password from settings: logged out, at the login
    // screen, and the new password logs in.
    void changedPasswordLeadsToLogin()
    {
        const QString phone = DemoMember::notActivated;
        // The member is logged in before any screen exists, so the form finds the number itself.
        QVERIFY(MemberSession::logIn(phone));
        // Kept as a pointer because the check below expects it to end up on top of the stack,
        // presenting the login screen.
        auto *settings = new PlaceholderViewController(QStringLiteral("设置"));
        m_phone.window()->setRootViewController(
            ScreenRegistry::shared()->createNavigation(new PlaceholderViewController(QStringLiteral("档案"))));
        rootStack()->pushViewController(settings, false);
        rootStack()->pushViewController(
            ScreenRegistry::shared()->create(QStringLiteral("VLMPSetPasswordViewController"),
                                             {{QStringLiteral("type"), 1}}),
            false);
        QCoreApplication::processEvents();
        auto *form = topOf<VLMPSetPasswordViewController>(rootStack());
        QVERIFY(form);
        // For type 1 the number field is already filled with the logged-in member's phone, so
        // nothing is typed into it.
        QCOMPARE(field(form, QStringLiteral("codeField"))->text(), phone);
        const QString code = requestCode(form, phone);
        // Emptying the log after the code request keeps that request out of proofCameOnlyWith's
        // count.
        m_service.seenRequests(true);
        typePasswords(form, code, QStringLiteral("changed1"));
        tap(form, "confirmBtn");
        // Presenting from the settings screen is the signal that the change finished; the account
        // is gone by then.
        QTRY_VERIFY_WITH_TIMEOUT(settings->presentedViewController(), 5000);
        QVERIFY(!VLMUserManager::account());
        QCOMPARE(rootStack()->topViewController(), settings);
        // What is presented is a navigation stack with the login screen on top, prefilled with the
        // number.
        auto *login = topOf<VLMLoginViewController>(settings->presentedViewController());
        QVERIFY(login);
        QCOMPARE(login->phoneTf()->text(), phone);
        logIn(login, phone, QStringLiteral("changed1"));
        QTRY_VERIFY_WITH_TIMEOUT(atTabShell(), 5000);
        proofCameOnlyWith(QStringLiteral("user/UpdateUserPwd"));
    }

    // No second-level password yet: the money form opens the password form;
    // once it is set, the order goes through with it.
    void secondLevelPasswordThenProvide()
    {
        QVERIFY(MemberSession::logIn(DemoMember::noPayPassword));
        m_phone.window()->setRootViewController(
            ScreenRegistry::shared()->createNavigation(new PlaceholderViewController(QStringLiteral("首页"))));
        auto *provide = new VLMHReceviceViewController;
        rootStack()->pushViewController(provide, false);
        // The mask view is present while loading and detached once the screen's data arrived; only
        // then is the form usable.
        QTRY_VERIFY_WITH_TIMEOUT(provide->maskView() && !provide->maskView()->superview(), 5000);
        ScreenDriver::type(provide->textField(), QStringLiteral("1000"));
        tap(provide, "receviceBtn");
        auto *form = topOf<VLMPSetPasswordViewController>(rootStack());
        QVERIFY(form);
        // Without a second-level password the money button opens the password form in its
        // second-level kind instead of prompting.
        QCOMPARE(form->type(), qint64(PasswordFormTypeSecondLevel));
        // No number is typed here: the form sends the request for the logged-in member.
        const QString code = requestCode(form, DemoMember::noPayPassword);
        m_service.seenRequests(true);
        typePasswords(form, code, QStringLiteral("654321"));
        tap(form, "confirmBtn");
        // Setting the password pops the form back to the same provide screen.
        QTRY_COMPARE_WITH_TIMEOUT(topOf<VLMHReceviceViewController>(rootStack()), provide, 5000);
        QVERIFY(VLMUserManager::defaultUserManager()->isSetPwd());

        // Now that the password exists, the same button prompts for it instead of opening the
        // form.
        tap(provide, "receviceBtn");
        AlertController *prompt = AlertController::current();
        QVERIFY(prompt);
        QCOMPARE(prompt->title(), QStringLiteral("请输入二级密码"));
        // value(0) gives null rather than crashing if the prompt had no text field.
        QTest::keyClicks(prompt->textFields().value(0), QStringLiteral("654321"));
        QVERIFY(prompt->triggerAction(QStringLiteral("确定")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("提供成功"), 5000);
        // The money form went without it.
        proofCameOnlyWith(QStringLiteral("user/UpdateUserPwd"));
    }

    // A member without first-login data logs in, fills the form and enters the tab shell.
    void firstLoginToTheTabShell()
    {
        ScreenRegistry *screens = ScreenRegistry::shared();
        m_phone.window()->setRootViewController(
            screens->createNavigation(screens->create(QStringLiteral("VLMLoginViewController"))));
        QCoreApplication::processEvents();
        auto *login = topOf<VLMLoginViewController>(rootStack());
        logIn(login, DemoMember::firstLogin, DemoMember::password);
        // Logging in as a member without first-login data pushes this form instead of the tab
        // shell.
        QTRY_VERIFY_WITH_TIMEOUT(topOf<VLMAPefectUserInfoViewController>(rootStack()), 5000);
        auto *form = topOf<VLMAPefectUserInfoViewController>(rootStack());
        QTRY_VERIFY(AlertController::current());
        // The form opens with an alert that has to be dismissed before typing.
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("知道了")));
        const QList<QPair<QString, QString>> typed{
            {QStringLiteral("realName"), QStringLiteral("钱五")},
            {QStringLiteral("bankName"), QStringLiteral("中国银行浙江分行")},
            {QStringLiteral("bankBranch"), QStringLiteral("杭州滨江支行")},
            {QStringLiteral("bankNumber"), QStringLiteral("6217001234567890")},
            {QStringLiteral("bankCode"), QStringLiteral("13800000004")},
            {QStringLiteral("alipayName"), QStringLiteral("钱五")},
            {QStringLiteral("alipayNumber"), QStringLiteral("qianwu@example.com")},
        };
        // Each key plus "Field" is the object name of the field, e.g. realName becomes
        // realNameField.
        for (const auto &entry : typed)
            ScreenDriver::type(field(form, entry.first + QStringLiteral("Field")), entry.second);
        // The form groups the bank number in fours as it is typed: 6217001234567890 shows as
        // 6217-0012-3456-7890.
        QCOMPARE(field(form, QStringLiteral("bankNumberField"))->text(), QStringLiteral("6217-0012-3456-7890"));
        tap(form, "commitBtn");
        // Committing asks for confirmation first; the form is only sent once that alert's action
        // is triggered.
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_VERIFY_WITH_TIMEOUT(atTabShell(), 5000);
        QCOMPARE(VLMUserManager::defaultUserManager()->alipayNumber(), QStringLiteral("qianwu@example.com"));
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), qint64(4));
    }
};

QTEST_MAIN(TestPasswordRoad)
#include "tst_passwordroad.moc"
