/*
 * Drives the provide-help and get-help money forms against the local service as a member would.
 * Each form is pushed over a placeholder root in a fresh navigation controller; amounts are typed,
 * the send button is tapped and the second-level password prompt is answered through answerPrompt.
 * Replies for limits, wallet and orders are either scripted per test or, in the end-to-end tests,
 * left to the service's own data. Before any step whose one-second wait must be passed with
 * Clock::advance, the test pins Clock. cleanup puts a placeholder root back after each test.
 */
#include "AlertController.h"
#include "Clock.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "QXNetworkingApi.h"
#include "ScreenSuite.h"
#include "StringExtension.h"
#include "ScreenDriver.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"
#include "PayPasswordFlow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The provide-help and get-help forms against the local service, driven as a
// member would: typing, tapping, answering the password prompt.
class TestMoneyForms : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

    // The root placeholder makes the form the second controller, so a count of 1 later means the
    // form was popped. It is pushed without animation, and events are processed so it is on screen
    // when returned.
    template <typename Form>
    Form *showForm()
    {
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("首页")));
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        auto *form = new Form;
        m_nav->pushViewController(form, false);
        QCoreApplication::processEvents();
        return form;
    }

    VLMHReceviceViewController *showProvide()
    {
        auto *form = showForm<VLMHReceviceViewController>();
        // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function on failure, which a
        // function returning a pointer cannot do, so the lambda takes that return. The wait ends
        // once the load mask has been taken off.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(form->maskView() && !form->maskView()->superview(), 5000); }();
        return form;
    }

    VLMHOfferViewController *showGet()
    {
        auto *form = showForm<VLMHOfferViewController>();
        // makView is the get form's mask accessor, under the name it has.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(form->makView() && !form->makView()->superview(), 5000); }();
        return form;
    }

    static void tap(QWidget *form, const char *name)
    {
        // Finds the button by object name. On a miss, QVERIFY2 fails the test with that name and
        // returns before clicking.
        auto *button = form->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Answers the password prompt.
    static bool answerPrompt(const QString &entry)
    {
        AlertController *alert = AlertController::current();
        // Each check returns false rather than failing, so a wrong prompt shows up as a failed
        // QVERIFY in the caller. The title must match exactly.
        if (!alert || alert->title() != QStringLiteral("请输入二级密码"))
            return false;
        // Exactly two actions, cancel then confirm, in that order.
        if (alert->actionTitles() != QStringList{QStringLiteral("取消"), QStringLiteral("确定")})
            return false;
        QLineEdit *field = alert->textFields().value(0);
        // The field must hide its input, so any echo mode but Normal is accepted.
        if (!field || field->echoMode() == QLineEdit::Normal)
            return false;
        QTest::keyClicks(field, entry);
        // Types the entry and confirms it. The result is whether the confirm action could be
        // triggered.
        return alert->triggerAction(QStringLiteral("确定"));
    }

    // Scripts order/judgeFirst. firstMax is sent under provideMin and acts as the upper limit of a
    // first order, as provideChecks reads back from the tip. max limits later orders, maxCount and
    // count give the month's allowance and use, and tickets is the number of coupons.
    void scriptLimits(bool first, int firstMax, int max, int maxCount, int count, int tickets)
    {
        QVERIFY(
            m_service.scriptReply(QStringLiteral("order/judgeFirst"),
                                  {{QStringLiteral("status"), 1},
                                   {QStringLiteral("result"), QJsonObject{{QStringLiteral("flag"), first},
                                                                          {QStringLiteral("provideMin"), firstMax},
                                                                          {QStringLiteral("provideMax"), max},
                                                                          {QStringLiteral("provideMaxCount"), maxCount},
                                                                          {QStringLiteral("userProvideCount"), count},
                                                                          {QStringLiteral("ticketCount"), tickets}}}}));
    }

    // Scripts a status-1 wallet reply. A key missing from result reads as 0 on the form, as
    // getTotalsAndBalances shows for bonus.
    void scriptWallet(const QJsonObject &result)
    {
        QVERIFY(m_service.scriptReply(QStringLiteral("Wallet/selectByPrimaryKey"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("result"), result}}));
    }

    // A provide form with 3000 typed, ready to send.
    VLMHReceviceViewController *provideReadyToSend()
    {
        // Not a first order, 1000 to 20000 allowed, 0 of 10 used and 5 coupons. 3000 passes every
        // check, so the next tap opens the prompt.
        scriptLimits(false, 5000, 20000, 10, 0, 5);
        auto *form = showProvide();
        ScreenDriver::type(form->textField(), QStringLiteral("3000"));
        return form;
    }

public:
    // A test may log in as another member; each starts as the first one.
    TestMoneyForms()
        : ScreenSuite({.logInBeforeEachTest = true})
    {
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }

    void cleanupTestCase() { tearDownSuite(); }

    void init() { QVERIFY(setUpTest()); }

    void cleanup()
    {
        tearDownTest();
        // Replaces the root after each test so the next one does not start on this test's forms.
        m_phone.window()->setRootViewController(new PlaceholderViewController(QStringLiteral("空")));
        QCoreApplication::processEvents();
    }

    void provideChecks_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("firstMax");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("info"); // empty: the password prompt opens
        // The month's count is checked first: with 3 of 3 used, even an empty amount gets the
        // used-up message.
        QTest::newRow("month used up, no amount") << false << 5000 << 3 << 3 << 5 << ""
                                                  << "本月的提供数量已用完";
        QTest::newRow("no amount") << false << 5000 << 3 << 0 << 5 << ""
                                   << "获取金额不能为空，请输入金额";
        // Letters never reach the field, so this reads as no amount.
        QTest::newRow("letters") << false << 5000 << 3 << 0 << 5 << "abc"
                                 << "获取金额不能为空，请输入金额";
        // A valid 1000 with no coupons left.
        QTest::newRow("no coupon") << false << 5000 << 3 << 0 << 0 << "1000"
                                   << "您的提供券已不足";
        QTest::newRow("1500") << false << 5000 << 3 << 0 << 5 << "1500"
                              << "请输入1000倍数";
        QTest::newRow("first, over its limit") << true << 5000 << 3 << 0 << 5 << "6000"
                                               << "输入金额应在1000到5000之间";
        // firstMax applies only to a first order, so a later 6000 is within 20000 and opens the
        // prompt.
        QTest::newRow("later, 6000") << false << 5000 << 3 << 0 << 5 << "6000"
                                     << "";
        QTest::newRow("later, over the limit") << false << 5000 << 3 << 0 << 5 << "21000"
                                               << "输入金额应在1000到20000之间";
        // For a first order the lower of the two limits holds. 21000 is within firstMax 50000 but
        // over 20000, and the message names 20000.
        QTest::newRow("first, within its own but over the other") << true << 50000 << 3 << 0 << 5 << "21000"
                                                                  << "输入金额应在1000到20000之间";
        // The field takes digits only: the sign never reaches the amount.
        QTest::newRow("minus sign not typed") << false << 5000 << 3 << 0 << 5 << "-1000"
                                              << "";
        // 0000 is zero and counts as no amount.
        QTest::newRow("zero thousand") << false << 5000 << 3 << 0 << 5 << "0000"
                                       << "获取金额不能为空，请输入金额";
    }
    void provideChecks()
    {
        QFETCH(bool, first);
        QFETCH(int, firstMax);
        QFETCH(int, maxCount);
        QFETCH(int, count);
        QFETCH(int, tickets);
        QFETCH(QString, amount);
        QFETCH(QString, info);
        scriptLimits(first, firstMax, 20000, maxCount, count, tickets);
        auto *form = showProvide();
        // The coupon count and the tip come from the scripted limits. The tip names firstMax for a
        // first order and 20000 otherwise.
        QCOMPARE(form->countLabel()->text(), QStringLiteral("提供券：%1张").arg(tickets));
        QCOMPARE(form->titleLabel()->text(),
                 QStringLiteral("温馨提示：帮助金额只能在1000到%1之间").arg(first ? firstMax : 20000));
        ScreenDriver::type(form->textField(), amount);
        ProgressHUD::resetHistory();
        tap(form, "receviceBtn");
        // An empty info means every check passed and the prompt opened. Otherwise exactly that
        // Info popup shows and no prompt appears.
        if (info.isEmpty()) {
            QVERIFY(AlertController::current());
            QCOMPARE(AlertController::current()->title(), QStringLiteral("请输入二级密码"));
        } else {
            QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
            QCOMPARE(ProgressHUD::lastStatus(), info);
            QVERIFY(!AlertController::current());
        }
        // No request is sent in either case: the checks and the prompt both come before sending.
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    void provideAmountIsCut()
    {
        scriptLimits(false, 5000, 20000, 10, 0, 5);
        auto *form = showProvide();
        // Six characters at most: 1234567 is cut to 123456, and the amount read from the field
        // matches.
        ScreenDriver::type(form->textField(), QStringLiteral("1234567"));
        QCOMPARE(form->textField()->text(), QStringLiteral("123456"));
        QCOMPARE(form->offerPrice(), 123456);
    }

    // The whole road: limits from the service, the prompt, the order, the form closes.
    void provideHelp()
    {
        // Pinned so that Clock::advance below can pass the wait after success before the form
        // closes.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        // No scripted limits here: the service's own apply, so the coupon count is read from the
        // form.
        auto *form = showProvide();
        QVERIFY(form->countLabel()->text().startsWith(QStringLiteral("提供券：")));
        const qint64 tickets = form->ticketCount();
        // At least one coupon is needed, or the coupon check would stop the send.
        QVERIFY(tickets >= 1);
        ScreenDriver::type(form->textField(), QStringLiteral("1000"));
        tap(form, "receviceBtn");
        QVERIFY(answerPrompt(DemoMember::payPassword));
        QVERIFY(ScreenDriver::spinnerShown());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("提供成功"), 5000);
        QPointer<VLMHReceviceViewController> guard(form);
        Clock::advance(1000);
        // The form was popped, leaving only the root placeholder.
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 1, 3000);

        // The coupon is spent.
        auto *again = showProvide();
        // A new form loads the limits again and shows one coupon fewer.
        QCOMPARE(again->ticketCount(), tickets - 1);
    }

    void passwordOfSpacesIsRefused()
    {
        auto *form = provideReadyToSend();
        tap(form, "receviceBtn");
        ProgressHUD::resetHistory();
        // A whitespace-only entry has an empty digest (see digestOfTheTrimmedEntry). The prompt's
        // title comes back as a popup, and nothing is sent.
        QVERIFY(answerPrompt(QStringLiteral("   \t ")));
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("请输入二级密码"));
        QVERIFY(!ScreenDriver::spinnerShown());
        QVERIFY(!form->passwordFlow()->isSending());
    }

    void wrongPasswordIsRefusedByTheService()
    {
        auto *form = provideReadyToSend();
        tap(form, "receviceBtn");
        // A wrong password reaches the service. Its Info reply leaves the form on top with the
        // amount kept.
        QVERIFY(answerPrompt(QStringLiteral("654321")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastKind(), HUDKind::Info, 5000);
        QVERIFY(!ProgressHUD::lastStatus().isEmpty());
        QCOMPARE(m_nav->topViewController(), form);
        QCOMPARE(form->textField()->text(), QStringLiteral("3000"));
    }

    void withoutSecondLevelPasswordTheFormOpens()
    {
        // Logs in as the member without a second-level password before the form is shown.
        QVERIFY(MemberSession::logIn(DemoMember::noPayPassword));
        auto *form = provideReadyToSend();
        ProgressHUD::resetHistory();
        tap(form, "receviceBtn");
        QVERIFY(!AlertController::current());
        // Instead of the prompt, a third screen is pushed: the placeholder named
        // VLMPSetPasswordViewController by its screenClassName.
        QCOMPARE(m_nav->viewControllers().size(), 3);
        auto *pwdForm = qobject_cast<PlaceholderViewController *>(m_nav->topViewController());
        QVERIFY(pwdForm);
        QCOMPARE(pwdForm->screenClassName(), QStringLiteral("VLMPSetPasswordViewController"));
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    // The result rule of the money forms, shared with the coupon transfer.
    void resultRule_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("info"); // the popup's text (empty: none)
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("alertTitle"); // the alert a second later (empty: none)
        // A success shows the form's own text, not the service's msg, and closes the form after a
        // second.
        QTest::newRow("done") << 200 << 1 << "提供成功" << true << "";
        QTest::newRow("refused") << 200 << 0 << "余额不足" << false << "";
        // Status 2 shows no popup; a re-login alert titled with the service's msg comes instead.
        QTest::newRow("session gone") << 200 << 2 << "" << false << "账号已在别处登录";
        // A 500 with a non-JSON body gives the generic network text.
        QTest::newRow("transport failure") << 500 << 0 << "网络不给力哦" << false << "";
    }
    void resultRule()
    {
        QFETCH(int, httpStatus);
        QFETCH(int, status);
        QFETCH(QString, info);
        QFETCH(bool, closes);
        QFETCH(QString, alertTitle);
        // Status 0 carries a refusal text. Any other status carries the session text, which the
        // status-2 row expects as the alert's title.
        const QString msg = status == 0 ? QStringLiteral("余额不足") : QStringLiteral("账号已在别处登录");
        // The second the rule waits passes on the test's clock, not the wall's.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        if (httpStatus == 200)
            QVERIFY(m_service.scriptReply(QStringLiteral("order/addProvideOrder"),
                                          {{QStringLiteral("status"), status}, {QStringLiteral("msg"), msg}}));
        else
            QVERIFY(m_service.scriptRawReply(QStringLiteral("order/addProvideOrder"), httpStatus, "oops"));
        auto *form = provideReadyToSend();
        tap(form, "receviceBtn");
        QVERIFY(answerPrompt(DemoMember::payPassword));
        // Waits until sending ends or an Info popup appears, whichever comes first in each case.
        QTRY_VERIFY_WITH_TIMEOUT(!form->passwordFlow()->isSending() || ProgressHUD::lastKind() == HUDKind::Info, 5000);
        if (!info.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), info, 5000);
            QCOMPARE(ProgressHUD::lastKind(), HUDKind::Info);
        }
        if (closes) {
            // Passes the one second the rule waits before closing the form.
            Clock::advance(1000);
            QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 1, 3000);
            return;
        }
        if (alertTitle.isEmpty()) {
            // At 1.2 s, past that second, a refusal or a failure has neither closed the form nor
            // raised an alert.
            Clock::advance(1200);
            QCoreApplication::processEvents();
            QCOMPARE(m_nav->topViewController(), form);
            QVERIFY(!AlertController::current());
            QVERIFY(!form->passwordFlow()->isSending()); // the member may try again
            return;
        }
        // At this point the session case has shown neither a popup nor an alert.
        QVERIFY(!ProgressHUD::isVisible());
        QVERIFY(!AlertController::current());
        QString fault;
        // Yields the re-login alert with the given title, or null with the reason written to
        // fault.
        AlertController *alert = ScreenDriver::reLoginAlertAlone(alertTitle, &fault);
        QVERIFY2(alert, qPrintable(fault));
        // The form stayed, open and not sending, under the alert.
        QCOMPARE(m_nav->topViewController(), form);
        QVERIFY(!form->passwordFlow()->isSending());
        // Confirming the alert must lead to the login screen.
        QVERIFY2(ScreenDriver::confirmLeadsToLogin(alert, &fault), qPrintable(fault));
    }

    // A second tap while the order is on its way sends nothing more.
    void oneOrderAtATime()
    {
        // A refusal answer for every order.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/addProvideOrder"),
                                      {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("慢")}},
                                      200, -1, 800));
        auto *form = provideReadyToSend();
        tap(form, "receviceBtn");
        QVERIFY(answerPrompt(DemoMember::payPassword));
        // Right after confirming, the flow is sending.
        QVERIFY(form->passwordFlow()->isSending());
        tap(form, "receviceBtn");
        // The second tap opens no prompt while an order is being sent.
        QVERIFY(!AlertController::current());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("慢"), 5000);
        // Once the answer is in, sending has ended, so the next tap opens the prompt again.
        QVERIFY(!form->passwordFlow()->isSending());
        tap(form, "receviceBtn");
        QVERIFY(AlertController::current());
    }

    // Closing the provide form cancels its own requests and nobody else's.
    void releaseCancelsOnlyItsOwnRequests()
    {
        QVERIFY(m_service.scriptReply(QStringLiteral("order/judgeFirst"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("result"), QJsonObject()}}, 200,
                                      -1, 1500));
        QVERIFY(m_service.scriptReply(QStringLiteral("Wallet/selectByPrimaryKey"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("result"), QJsonObject()}}, 200,
                                      -1, 300));
        QObject other;
        bool otherSucceeded = false;
        // A wallet request owned by a separate QObject, not by the form. It must still succeed
        // after the form is destroyed.
        QXNetworkingApi::GET(
            QStringLiteral("Wallet/selectByPrimaryKey?userId=1"),
            [&](QNetworkReply *, const QJsonObject &) { otherSucceeded = true; },
            [&](QNetworkReply *, const QString &) {}, &other);
        auto *form = showForm<VLMHReceviceViewController>();
        QPointer<VLMHReceviceViewController> guard(form);
        // Popping destroys the form (guard turns null), which must cancel only the requests it
        // owns.
        m_nav->popViewController(false);
        QTRY_VERIFY(!guard);
        QTRY_VERIFY_WITH_TIMEOUT(otherSucceeded, 5000);
    }

    void getChecks_data()
    {
        QTest::addColumn<int>("balance");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("info"); // empty: the password prompt opens
        // All fields empty gives the no-amount message. One filled field is enough, as the
        // bonus-only row shows.
        QTest::newRow("nothing") << 50000 << ""
                                 << ""
                                 << ""
                                 << "获取金额不能为空，请输入金额";
        // The fields take digits only: no amount can be negative.
        QTest::newRow("minus sign not typed") << 50000 << "-1000"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("minus sign not typed, two fields") << 50000 << "-1000"
                                                          << "1000"
                                                          << ""
                                                          << "";
        // Each field has its own step: principal in thousands, interest in 200s, bonus in 500s.
        QTest::newRow("principal 1500") << 50000 << "1500"
                                        << ""
                                        << ""
                                        << "本金获取输入的金额应为1000的倍数";
        QTest::newRow("interest 300") << 50000 << "1000"
                                      << "300"
                                      << ""
                                      << "利息获取输入的金额应为200的倍数";
        QTest::newRow("bonus 700") << 50000 << ""
                                   << ""
                                   << "700"
                                   << "奖金获取输入的金额应为500的倍数";
        // Principal is capped at 40000 even when the balance is 50000.
        QTest::newRow("41000 of 50000") << 50000 << "41000"
                                        << ""
                                        << ""
                                        << "本金获取金额不能超过40000";
        // With a balance of 30000, 41000 is over both balance and cap, and the balance message
        // wins.
        QTest::newRow("41000 of 30000") << 30000 << "41000"
                                        << ""
                                        << ""
                                        << "本金余额不足";
        QTest::newRow("interest over balance") << 50000 << ""
                                               << "3200"
                                               << ""
                                               << "利息余额不足";
        // Interest of 5200 is over the 5000 cap. This row's interest balance is raised to 9000, so
        // only the cap is hit.
        QTest::newRow("interest over cap") << 50000 << ""
                                           << "5200"
                                           << ""
                                           << "利息获取金额不能超过5000"; // balance 9000 below
        QTest::newRow("bonus over balance") << 50000 << ""
                                            << ""
                                            << "2500"
                                            << "奖金余额不足";
        QTest::newRow("bonus over cap") << 50000 << ""
                                        << ""
                                        << "5500"
                                        << "奖金获取金额不能超过5000"; // balance 9000 below
        // Each amount is on its step and within its balance and cap, so the prompt opens.
        QTest::newRow("all three") << 50000 << "1000"
                                   << "200"
                                   << "500"
                                   << "";
    }
    void getChecks()
    {
        QFETCH(int, balance);
        QFETCH(QString, principal);
        QFETCH(QString, interest);
        QFETCH(QString, bonus);
        QFETCH(QString, info);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Default balances are 3000 interest and 2000 bonus; the two cap rows raise theirs to
        // 9000.
        const int interestBalance = tag == QLatin1String("interest over cap") ? 9000 : 3000;
        const int bonusBalance = tag == QLatin1String("bonus over cap") ? 9000 : 2000;
        scriptWallet({{QStringLiteral("balance"), balance},
                      {QStringLiteral("interest"), interestBalance},
                      {QStringLiteral("bonus"), bonusBalance}});
        auto *form = showGet();
        // textField(1) to textField(3) are principal, interest and bonus, in the order the data
        // rows use.
        ScreenDriver::type(form->textField(1), principal);
        ScreenDriver::type(form->textField(2), interest);
        ScreenDriver::type(form->textField(3), bonus);
        ProgressHUD::resetHistory();
        tap(form, "sureBtn");
        if (info.isEmpty()) {
            QVERIFY(AlertController::current());
        } else {
            QCOMPARE(ProgressHUD::lastStatus(), info);
            QVERIFY(!AlertController::current());
        }
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    void getTotalsAndBalances()
    {
        scriptWallet({{QStringLiteral("balance"), 50000.5}, {QStringLiteral("interest"), 3000}});
        auto *form = showGet();
        // The principal balance keeps its fraction in the label's markup, and a bonus absent from
        // the reply reads 0.
        QVERIFY(form->principalLabel()->text().contains(QStringLiteral(">50000.5 </span>元")));
        QVERIFY(form->bonusLabel()->text().contains(QStringLiteral(">0 </span>元"))); // absent
        ScreenDriver::type(form->textField(1), QStringLiteral("1000"));
        ScreenDriver::type(form->textField(2), QStringLiteral("300"));
        QCOMPARE(form->allPriceLabel()->text(), QStringLiteral("合计金额：1300元"));
        // The bonus field keeps 8 of the 9 digits, so the total becomes 1000 + 300 + 12345678 =
        // 12346978.
        ScreenDriver::type(form->textField(3), QStringLiteral("123456789"));
        QCOMPARE(form->textField(3)->text(), QStringLiteral("12345678"));
        QCOMPARE(form->allPriceLabel()->text(), QStringLiteral("合计金额：12346978元"));
    }

    void getHelp()
    {
        // Pinned for the one-second wait before the form closes.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        // The wallet comes from the service's own data. 1000, 200 and 500 each sit on their
        // field's step.
        auto *form = showGet();
        ScreenDriver::type(form->textField(1), QStringLiteral("1000"));
        ScreenDriver::type(form->textField(2), QStringLiteral("200"));
        ScreenDriver::type(form->textField(3), QStringLiteral("500"));
        tap(form, "sureBtn");
        QVERIFY(answerPrompt(DemoMember::payPassword));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("获取成功"), 5000);
        Clock::advance(1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->viewControllers().size(), 1, 3000);
    }

    void getLoadRefused()
    {
        // Status 0 refuses the wallet load.
        QVERIFY(m_service.scriptReply(QStringLiteral("Wallet/selectByPrimaryKey"), {{QStringLiteral("status"), 0}}));
        auto *form = showForm<VLMHOfferViewController>();
        // A refused load leaves the mask showing offline_1.
        QTRY_COMPARE_WITH_TIMEOUT(form->makView()->imageName(), QStringLiteral("offline_1"), 5000);
        // With no balances every amount is over them.
        ScreenDriver::type(form->textField(1), QStringLiteral("1000"));
        tap(form, "sureBtn");
        // With no balances loaded, 1000 is over the principal balance.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("本金余额不足"));
    }

    void offlineLoads()
    {
        QVERIFY(m_phone.goOffline());
        // Each showForm call makes a new navigation root, so the get form replaces the provide
        // form's screen.
        auto *provide = showForm<VLMHReceviceViewController>();
        QCOMPARE(provide->maskView()->imageName(), QStringLiteral("offline_0"));
        auto *get = showForm<VLMHOfferViewController>();
        QCOMPARE(get->makView()->imageName(), QStringLiteral("offline_0"));
    }

    // Amount fields take ASCII digits only, as typed: "abc" or "1x5" can no
    // longer be read as 0 or 1.
    void amountFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<int>("field"); // 0: the provide form's; 1 to 3: the get form's
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        for (int field = 0; field <= 3; ++field) {
            // The same four inputs for each of the four fields, tagged by field number.
            QTest::addRow("%d: letters", field) << field << "abc"
                                                << "";
            QTest::addRow("%d: 1x5", field) << field << "1x5"
                                            << "15";
            // The full-width and other non-ASCII digits are dropped; only the ASCII 4 stays.
            QTest::addRow("%d: full-width and other digits, pasted", field) << field << "１２٣4"
                                                                            << "4";
            // The sign, space and point are dropped and the digits kept in order, giving 20005.
            QTest::addRow("%d: sign, point and spaces", field) << field << "-2 000.5"
                                                               << "20005";
        }
    }
    void amountFieldsTakeDigitsOnly()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit *input = nullptr;
        if (field == 0) {
            // Field 0 is the provide form's, which already holds 3000.
            input = provideReadyToSend()->textField();
        } else {
            scriptWallet({{QStringLiteral("balance"), 50000}});
            input = showGet()->textField(field);
        }
        // The pasted row skips typing and types an empty string instead. Its expected text relies
        // on that call leaving the field empty before the inserts.
        ScreenDriver::type(input, typed.contains(QStringLiteral("１")) ? QString() : typed);
        if (typed.contains(QStringLiteral("１"))) {
            // No key types these: they come pasted, one at a time here.
            for (const QChar c : typed)
                input->insert(QString(c));
        }
        QCOMPARE(input->text(), shown);
    }

    // The get form's captions stand in the middle of their fields' height.
    void getCaptionsAreCentredOnTheirFields()
    {
        scriptWallet({{QStringLiteral("balance"), 50000}});
        auto *form = showGet();
        for (int tag = 1; tag <= 3; ++tag) {
            QLineEdit *field = form->textField(tag);
            QLabel *caption = nullptr;
            // Searches every form layout for the label attached to this field, keeping the first
            // one found.
            for (QFormLayout *rows : form->findChildren<QFormLayout *>())
                if (!caption)
                    caption = qobject_cast<QLabel *>(rows->labelForField(field));
            QVERIFY(caption);
            QVERIFY(caption->alignment() & Qt::AlignVCenter);
            // The vertical centres must match exactly, in pixels.
            QCOMPARE(caption->geometry().center().y(), field->geometry().center().y());
        }
    }

    // A success that could not close the form (another screen covered it by
    // then) leaves the form usable again.
    void successUnderAnotherScreenLeavesTheFormUsable()
    {
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        // A success reply with an empty message.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/addProvideOrder"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("")}}));
        auto *form = provideReadyToSend();
        tap(form, "receviceBtn");
        QVERIFY(answerPrompt(DemoMember::payPassword));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("提供成功"), 5000);
        // Another screen covers the form before the one-second wait ends.
        m_nav->pushViewController(new PlaceholderViewController(QStringLiteral("提供券")), false);
        Clock::advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!form->passwordFlow()->isSending(), 3000);
        // The form was not closed: the root, the form and the covering screen remain.
        QCOMPARE(m_nav->viewControllers().size(), 3);
        m_nav->popViewController(false);
        QCoreApplication::processEvents();
        // Back on top, the form opens the prompt again on a tap.
        tap(form, "receviceBtn");
        QVERIFY(AlertController::current());
    }

    void digestOfTheTrimmedEntry()
    {
        // Leading and trailing whitespace is trimmed before hashing, so the digest equals the
        // fixed upper-case hex string of the trimmed text.
        QCOMPARE(PayPasswordFlow::payPwdDigest(QStringLiteral(" \t123456 ")),
                 QStringLiteral("E10ADC3949BA59ABBE56E057F20F883E"));
        // Inner spaces are kept, so the digest is md5String16 of the text as given.
        QCOMPARE(PayPasswordFlow::payPwdDigest(QStringLiteral("12 34")), StringExtension::md5String16("12 34"));
        // An entry of whitespace alone gives an empty digest.
        QVERIFY(PayPasswordFlow::payPwdDigest(QStringLiteral(" \t ")).isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, including the
// data-driven ones, once per row.
QTEST_MAIN(TestMoneyForms)
#include "tst_moneyforms.moc"
