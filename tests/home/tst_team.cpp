/*
 * UI tests that drive the team screen and the friend-invitation screen on a simulated phone
 * window, against a local service whose users table the tests also read directly. Each test builds
 * a fresh navigation stack with show() or showInvite(), waits with loaded() until the screen's
 * first load has removed its mask, and then checks cells, alerts, progress statuses and row counts
 * in the database. m_service can script a reply for one path so that refusals, transport failures
 * and ended sessions can be produced on demand. The suite logs the member in before every test, so
 * a test that logs in as someone else does not affect the next one.
 */
#include "AlertController.h"
#include "Clock.h"
#include "Images.h"
#include "ImageView.h"
#include "LocalShareClient.h"
#include "LoginEnterFrom.h"
#include "MemberSession.h"
#include "Pasteboard.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "ScreenSuite.h"
#include "StringExtension.h"
#include "ScreenDriver.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "VLMHRegistViewController.h"
#include "VLMHRegistViewModel.h"
#include "VLMHTeamNumberCell.h"
#include "VLMHTeamPeopleCell.h"
#include "VLMHTeamViewController.h"
#include "VLMHTeamViewModel.h"
#include "VLMHXTextFieldCell.h"
#include "VLMLoginViewController.h"
#include "VLMUserManager.h"
#include "VLMXInfoCell.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Every message text logged while keepMessage is installed. Only the registration test installs
// the handler, and it clears this list first.
QStringList g_messages;
// Handler that was active before keepMessage was installed. It is restored when capture ends and
// is chained so that output is not swallowed meanwhile.
QtMessageHandler g_previousHandler = nullptr;
// Records the text first and then forwards to the earlier handler, if there was one. The
// registration test uses the record to prove that the request path was never logged.
void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

// The team and the invitation against the local service, driven as a member would.
class TestTeam : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

    // Returns the screen as the second entry of a new stack above a placeholder root. Tests
    // therefore read a stack size of 2 as "still on the screen" and 1 as "went back".
    template <typename Screen>
    Screen *show(Screen *screen, const QString &title)
    {
        screen->setTitle(title);
        // A root under it, so the invitation can go back after a registration.
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("首页")));
        // Each call replaces the window's root, so a stack from an earlier call in the same test
        // is dropped. m_nav is a QPointer, so it reads as null rather than dangling if that
        // controller is deleted.
        m_phone.window()->setRootViewController(m_nav);
        m_nav->pushViewController(screen, false);
        // Lets the work queued by the push run before the caller inspects the screen. showInvite
        // relies on this to find the warning alert already shown.
        QCoreApplication::processEvents();
        return screen;
    }

    // True only for a non-null screen whose mask exists and has been detached from its superview.
    // While a load fails the mask stays attached, as offlineAndRefusedLoad shows, so QTRY waits on
    // this time out instead of passing early.
    static bool loaded(LoadingViewController *screen)
    {
        return screen && screen->maskView() && !screen->maskView()->superview();
    }

    // Opens the invitation screen and checks its opening warning as a side effect of every
    // invitation test. The warning must have the exact message, a single action and an empty
    // title. On any mismatch it returns nullptr and leaves the alert open, which is why callers
    // QVERIFY the result.
    VLMHRegistViewController *showInvite()
    {
        auto *screen = show(new VLMHRegistViewController, QStringLiteral("分享栖蓝"));
        // The warning shows at once, with one button that does nothing else.
        AlertController *alert = AlertController::current();
        if (!alert || alert->message() != QStringLiteral("请慎重填写好友的手机号码，一经注册无法修改！")
            || alert->actionTitles() != QStringList{QStringLiteral("知道了")} || !alert->title().isEmpty())
            return nullptr;
        // Dismisses the warning through its only action, so later taps on the form are not behind
        // an alert.
        alert->triggerAction(QStringLiteral("知道了"));
        QCoreApplication::processEvents();
        return screen;
    }

    static QString rowText(VLMHRegistViewController *screen, int row)
    {
        auto *cell = qobject_cast<VLMXInfoCell *>(screen->tableView()->cellForRow({0, row}));
        return cell ? cell->contentLabel()->text() : QStringLiteral("<none>");
    }

    // Fields 0, 1 and 2 are phone, password and confirmation. Typing goes through ScreenDriver, so
    // the fields' own length limits apply, for example 12 phone digits become 11 in formAsTyped.
    static void fill(VLMHRegistViewController *screen, const QString &phone, const QString &pwd, const QString &confirm)
    {
        ScreenDriver::type(screen->textField(0), phone);
        ScreenDriver::type(screen->textField(1), pwd);
        ScreenDriver::type(screen->textField(2), confirm);
    }

    // Finds the button by object name and clicks its centre. A failed QVERIFY here records the
    // failure and returns from this helper only.
    static void tapButton(QWidget *screen, const char *name)
    {
        auto *button = screen->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Counts every user. Tests compare before and after to prove that nothing was registered, and
    // registerAFriendAndLogInAsTheFriend uses it to predict the next friend number.
    qint64 members() const { return m_service.query(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong(); }

public:
    // A test may end the member's session or log in as a friend; each starts
    // as the member, logged in afresh.
    TestTeam()
        : ScreenSuite({.logInBeforeEachTest = true})
    {
    }

private slots:
    // The whole suite stops if setup fails. The telephone override lets teamListAndCall read the
    // dialled tel: link back through UrlOpener::lastOpened().
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        UrlOpener::setTelephoneHandlerOverride(1);
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }
    void cleanup() { tearDownTest(); }

    // Section 0 holds two counters, the whole team and first-level members. Section 1 holds one
    // row per first-level member.
    void teamListAndCall()
    {
        auto *screen = show(new VLMHTeamViewController, QStringLiteral("我的团队"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // The first-level count comes straight from the database, so the screen is checked against
        // stored data and not against its own reply.
        const qint64 first =
            m_service.query(QStringLiteral("SELECT COUNT(*) FROM users WHERE inviteMan = ?"), {m_userId}).toLongLong();
        QVERIFY(first >= 4);
        auto *all = qobject_cast<VLMHTeamNumberCell *>(screen->tableView()->cellForRow({0, 0}));
        auto *firstLevel = qobject_cast<VLMHTeamNumberCell *>(screen->tableView()->cellForRow({0, 1}));
        QVERIFY(all && firstLevel);
        QCOMPARE(all->titleLabel()->text(), QStringLiteral("团队总人数"));
        // Counts are shown as the number followed by "人", for example a teamNumber of 7 gives
        // "7人". The total includes deeper levels, hence only ">= first" is required.
        QCOMPARE(all->countLabel()->text(), QStringLiteral("%1人").arg(screen->viewModel()->teamNumber()));
        QVERIFY(screen->viewModel()->teamNumber() >= first);
        QCOMPARE(firstLevel->titleLabel()->text(), QStringLiteral("一级人员"));
        QCOMPARE(firstLevel->countLabel()->text(), QStringLiteral("%1人").arg(first));
        QCOMPARE(screen->tableView()->numberOfRows(1), int(first));

        // The first row is DemoMember::second, shown as nickname and member code, with its phone
        // on the button.
        auto *li = qobject_cast<VLMHTeamPeopleCell *>(screen->tableView()->cellForRow({1, 0}));
        QVERIFY(li);
        QCOMPARE(li->nickNameLabel()->text(), QStringLiteral("华仔（QX100002）"));
        QCOMPARE(li->phoneBtn()->text(), DemoMember::second);
        // The avatar from the server's root; the others show the placeholder.
        const QString headImg =
            m_service.query(QStringLiteral("SELECT headImg FROM users WHERE code = ?"), {DemoMember::second}).toString();
        // Avatars are stored as relative paths, and the cell's URL is the server root with that
        // path appended.
        QVERIFY(headImg.startsWith(QStringLiteral("upload/head/")));
        QCOMPARE(li->headImage()->imageURL(), QUrl(QXConfig::serverRoot() + headImg));
        // The image differs from the placeholder only once the download has finished, so this
        // waits up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(li->headImage()->image() != Images::named(QStringLiteral("default_header")), 5000);
        auto *fang = qobject_cast<VLMHTeamPeopleCell *>(screen->tableView()->cellForRow({1, 1}));
        QVERIFY(fang && fang->headImage()->imageURL().isEmpty());
        QCOMPARE(fang->headImage()->image(), Images::named(QStringLiteral("default_header")));
        // Fixed layout: 44-point member rows and a 10-point header above section 1.
        QCOMPARE(screen->tableView()->rectForRow({1, 0}).height(), 44.0);
        QCOMPARE(screen->tableView()->rectForHeader(1).height(), 10.0);

        // The member with data missing has no nickname: the row shows none, never "(null)".
        auto *noName = qobject_cast<VLMHTeamPeopleCell *>(screen->tableView()->cellForRow({1, 2}));
        QVERIFY(noName);
        // An empty nickname leaves only the bracketed code.
        QCOMPARE(noName->nickNameLabel()->text(), QStringLiteral("（QX100004）"));

        // Tapping the phone button opens a two-action call alert whose message is the number. The
        // screen stores the number in phoneString for use when "拨打" is chosen.
        QTest::mouseClick(li->phoneBtn(), Qt::LeftButton);
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("拨打电话"));
        QCOMPARE(alert->message(), DemoMember::second);
        QCOMPARE(alert->actionTitles(), (QStringList{"取消", "拨打"}));
        QCOMPARE(screen->phoneString(), DemoMember::second);
        QVERIFY(alert->triggerAction(QStringLiteral("拨打")));
        // The dialled URL is "tel:" followed by the stored number.
        QCOMPARE(UrlOpener::lastOpened(), QUrl(QStringLiteral("tel:") + DemoMember::second));
    }

    // Before the reply both counts are 0; a team without first-level members
    // has an empty second section; avatars come from the server's root.
    void teamStates()
    {
        // Scripted team reply with a total of 7, one first-level member, and a list holding one
        // member object plus the bare number 7, which is not an object.
        QVERIFY(m_service.scriptReply(
            QStringLiteral("team/selectTeam"),
            {{QStringLiteral("status"), 1},
             {QStringLiteral("msg"), QStringLiteral("")},
             {QStringLiteral("result"),
              QJsonObject{{QStringLiteral("teamNumber"), 7},
                          {QStringLiteral("firstNumber"), 1},
                          {QStringLiteral("list2"),
                           QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("13900000009")},
                                                  {QStringLiteral("headImg"), QStringLiteral("upload/head/a.png")},
                                                  {QStringLiteral("nickName"), QStringLiteral("小林")},
                                                  {QStringLiteral("ownCode"), QStringLiteral("QX100009")}},
                                      7}}}}},
            200, 1, 300));
        // Checked before the reply arrives: both counters read "0人" and section 1 has no rows.
        auto *screen = show(new VLMHTeamViewController, QStringLiteral("我的团队"));
        auto *all = qobject_cast<VLMHTeamNumberCell *>(screen->tableView()->cellForRow({0, 0}));
        QVERIFY(all);
        QCOMPARE(all->countLabel()->text(), QStringLiteral("0人"));
        QCOMPARE(screen->tableView()->numberOfRows(1), 0);
        // After the load, the total follows the reply.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        QCOMPARE(qobject_cast<VLMHTeamNumberCell *>(screen->tableView()->cellForRow({0, 0}))->countLabel()->text(),
                 QStringLiteral("7人"));
        // Of the two list entries, only the object becomes a row.
        QCOMPARE(screen->tableView()->numberOfRows(1), 1); // the row that is no record is left out
        auto *row = qobject_cast<VLMHTeamPeopleCell *>(screen->tableView()->cellForRow({1, 0}));
        QCOMPARE(row->headImage()->imageURL(), QUrl(QXConfig::serverRoot() + QStringLiteral("upload/head/a.png")));

        // Member 4 invited nobody.
        QVERIFY(MemberSession::logIn(DemoMember::firstLogin));
        screen = show(new VLMHTeamViewController, QStringLiteral("我的团队"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        QCOMPARE(qobject_cast<VLMHTeamNumberCell *>(screen->tableView()->cellForRow({0, 1}))->countLabel()->text(),
                 QStringLiteral("0人"));
        QCOMPARE(screen->tableView()->numberOfRows(1), 0);
        // Back to the active member so that the last step asks for the member's team.
        QVERIFY(MemberSession::logIn(DemoMember::active));

        // An empty body with HTTP status 500 leaves the failure mask on the screen showing
        // "offline_1".
        QVERIFY(m_service.scriptReply(QStringLiteral("team/selectTeam"), {}, 500, 1));
        screen = show(new VLMHTeamViewController, QStringLiteral("我的团队"));
        QTRY_COMPARE_WITH_TIMEOUT(screen->maskView()->imageName(), QStringLiteral("offline_1"), 5000);
    }

    // The register checks in order, each one's text; nothing is sent.
    void registerChecks_data()
    {
        // Each row gives the inputs and the exact refusal text, with an empty refusal meaning
        // accepted. Together the rows fix the order of checks: empty fields, then phone, then
        // password length, then match, then the friend number.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("ownCode"); // the friend's number the service gave
        // Any empty typed field gives the empty-field text, even when other fields are also wrong,
        // as "empty and short" shows.
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << ""
                                       << "信息不能为空" << "QX100009";
        QTest::newRow("no confirmation") << "13912345678"
                                         << "abc123"
                                         << ""
                                         << "信息不能为空" << "QX100009";
        QTest::newRow("empty and short") << ""
                                         << "abc"
                                         << "abc"
                                         << "信息不能为空" << "QX100009";
        // The phone must be exactly 11 ASCII digits. The rows with "&", "=" and a space are all
        // refused.
        QTest::newRow("10 digits") << "1391234567"
                                   << "abc123"
                                   << "abc123"
                                   << "请输入11位手机号码" << "QX100009";
        QTest::newRow("an ampersand") << "1391234&a=1"
                                      << "abc123"
                                      << "abc123"
                                      << "请输入11位手机号码" << "QX100009";
        QTest::newRow("an equals sign") << "139123=5678"
                                        << "abc123"
                                        << "abc123"
                                        << "请输入11位手机号码" << "QX100009";
        QTest::newRow("a space inside") << "139 2345678"
                                        << "abc123"
                                        << "abc123"
                                        << "请输入11位手机号码" << "QX100009";
        // Eleven full-width digits have the right length but are still refused, so the check is on
        // the characters as well as the count.
        QTest::newRow("full-width digits") << "１３９１２３４５６７８"
                                           << "abc123"
                                           << "abc123"
                                           << "请输入11位手机号码" << "QX100009";
        // Both the phone and the passwords are wrong here, and the phone refusal wins.
        QTest::newRow("phone before password") << "139"
                                               << "abc"
                                               << "xyz"
                                               << "请输入11位手机号码" << "QX100009";
        // The password must be 6 to 16 characters inclusive: 5 and 17 are refused, and 6 and 16
        // are accepted below.
        QTest::newRow("5 characters") << "13912345678"
                                      << "abc12"
                                      << "abc12"
                                      << "密码长度必须为6-16位" << "QX100009";
        QTest::newRow("17 characters") << "13912345678"
                                       << "abcdefghijklmnopq"
                                       << "abcdefghijklmnopq"
                                       << "密码长度必须为6-16位" << "QX100009";
        // "abc12" against "abc13" differ, but the length refusal comes first. The length check
        // applies to the password, not the confirmation.
        QTest::newRow("length before match") << "13912345678"
                                             << "abc12"
                                             << "abc13"
                                             << "密码长度必须为6-16位" << "QX100009";
        QTest::newRow("6 characters, differing") << "13912345678"
                                                 << "abc123"
                                                 << "abc124"
                                                 << "两次输入的密码不一致" << "QX100009";
        // Boundary rows that pass every check return an empty string.
        QTest::newRow("6 characters") << "13912345678"
                                      << "abc123"
                                      << "abc123"
                                      << "" << "QX100009";
        QTest::newRow("16 characters") << "13912345678"
                                       << "abcdefghijklmnop"
                                       << "abcdefghijklmnop"
                                       << "" << "QX100009";
        // The friend's number goes into the request's query: only "QX" and
        // digits, checked last, so nothing of it can add a query piece.
        const QString numberRefused = QStringLiteral("好友编号不正确，请重新进入本页");
        // An empty friend number gives the number refusal, not the empty-field text, because it is
        // not a typed field.
        QTest::newRow("number not loaded") << "13912345678"
                                           << "abc123"
                                           << "abc123" << numberRefused << "";
        QTest::newRow("number with a query piece") << "13912345678"
                                                   << "abc123"
                                                   << "abc123" << numberRefused << "QX1&pwd=0";
        QTest::newRow("number with an equals sign") << "13912345678"
                                                    << "abc123"
                                                    << "abc123" << numberRefused << "QX=1";
        QTest::newRow("number with a line break") << "13912345678"
                                                  << "abc123"
                                                  << "abc123" << numberRefused << "QX100009\n";
        // The number must be upper-case "QX" followed by at least one digit. The rows with no
        // letters, lower case, "QX" alone and a trailing line break are all refused.
        QTest::newRow("number without its letters") << "13912345678"
                                                    << "abc123"
                                                    << "abc123" << numberRefused << "100009";
        QTest::newRow("number in lower case") << "13912345678"
                                              << "abc123"
                                              << "abc123" << numberRefused << "qx100009";
        QTest::newRow("letters only") << "13912345678"
                                      << "abc123"
                                      << "abc123" << numberRefused << "QX";
        // The phone is checked before the number, so the odd "QX&" is never reached.
        QTest::newRow("phone before number") << "139"
                                             << "abc123"
                                             << "abc123"
                                             << "请输入11位手机号码" << "QX&";
    }

    // Calls the static check directly: no screen is shown and no request is made.
    void registerChecks()
    {
        QFETCH(QString, phone);
        QFETCH(QString, pwd);
        QFETCH(QString, confirm);
        QFETCH(QString, refusal);
        QFETCH(QString, ownCode);
        QCOMPARE(VLMHRegistViewModel::refusalFor(phone, pwd, confirm, ownCode), refusal);
    }

    // Typing as a member: the phone number is cut to 11, the passwords to 16;
    // a refusal is shown without a request; "取消" sends nothing.
    void formAsTyped()
    {
        // Waits for the friend number to load, since the number check needs it.
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // A 12-digit phone, a 20-character password and a 5-character confirmation. The fields cut
        // the first two to 11 and 16.
        fill(screen, QStringLiteral("139123456789"), QStringLiteral("abcdefghij0123456789"), QStringLiteral("abc12"));
        QCOMPARE(screen->textField(0)->text(), QStringLiteral("13912345678"));
        QCOMPARE(screen->phoneNumberStr(), QStringLiteral("13912345678"));
        // The view controller's stored strings follow the truncated field text, not the raw input.
        QCOMPARE(screen->textField(1)->text(), QStringLiteral("abcdefghij012345"));
        QCOMPARE(screen->pwdStr(), QStringLiteral("abcdefghij012345"));
        QCOMPARE(screen->textField(1)->echoMode(), QLineEdit::Password);
        QVERIFY(screen->phoneNumberIsAvailable());

        // Clears the progress history so lastStatus reflects only this tap.
        ProgressHUD::resetHistory();
        tapButton(screen, "registButton");
        // The password is 16 characters, so it passes the length check, and the mismatch with
        // "abc12" is the refusal. No confirmation alert is shown.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("两次输入的密码不一致"));
        QVERIFY(!AlertController::current());

        // With the confirmation matching, the tap reaches the confirmation alert instead.
        ScreenDriver::type(screen->textField(2), QStringLiteral("abcdefghij012345"));
        const qint64 before = members();
        tapButton(screen, "registButton");
        AlertController *confirm = AlertController::current();
        QVERIFY(confirm);
        QCOMPARE(confirm->title(), QStringLiteral("温馨提示"));
        QCOMPARE(confirm->message(), QStringLiteral("是否确定为此好友注册!"));
        QCOMPARE(confirm->actionTitles(), (QStringList{"取消", "确定"}));
        // Cancelling must neither show the spinner nor add a user. The 100 ms wait gives a request
        // time to start if one were sent.
        QVERIFY(confirm->triggerAction(QStringLiteral("取消")));
        QTest::qWait(100);
        QVERIFY(!ScreenDriver::spinnerShown());
        QCOMPARE(members(), before);
        // The input stays.
        QCOMPARE(screen->textField(0)->text(), QStringLiteral("13912345678"));
    }

    // A friend registered under the member logs in with the typed password
    // and is a member whose first-login data are still missing.
    void registerAFriendAndLogInAsTheFriend()
    {
        // Captures log output for the duration of the registration.
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(keepMessage);
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // Friend numbers follow the user count. With 8 users, for example, the next is QX100009.
        const QString friendNumber = QStringLiteral("QX%1").arg(100000 + members() + 1);
        QCOMPARE(rowText(screen, 1), QStringLiteral("明明(QX100001)"));
        QCOMPARE(rowText(screen, 2), friendNumber);
        QCOMPARE(screen->viewModel()->inviteCodeStr(), friendNumber);

        fill(screen, QStringLiteral("13912345678"), QStringLiteral("friend1"), QStringLiteral("friend1"));
        // The password travels only as its digest.
        const QString path = screen->viewModel()->registPath(screen->phoneNumberStr(), screen->pwdStr());
        QCOMPARE(path, QStringLiteral("user/inviteUser?userId=%1&ownCode=%2&code=13912345678&pwd=%3")
                           .arg(m_userId)
                           .arg(friendNumber, StringExtension::md5String16(QStringLiteral("friend1"))));
        QVERIFY(!path.contains(QStringLiteral("friend1")));

        // Freezing the clock holds the screen after success until Clock::advance, which leaves a
        // window in which to try a second send.
        Clock::setFixedNow(QDateTime::currentDateTime());
        tapButton(screen, "registButton");
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        // The spinner is up while the request runs.
        QVERIFY(ScreenDriver::spinnerShown());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("恭喜您，邀请成功！"), 5000);
        // Success is shown, but the screen is still on the stack, with two entries.
        QCOMPARE(m_nav->viewControllers().size(), 2);
        // A second tap meanwhile sends nothing.
        const qint64 after = members();
        // A tap and confirmation during the wait add no user. Only after the 1000 ms advance does
        // the stack pop to the root.
        tapButton(screen, "registButton");
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        Clock::advance(1000);
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(members(), after);
        // Stops capturing, then requires that no logged message contains the request path.
        qInstallMessageHandler(g_previousHandler);
        for (const QString &message : std::as_const(g_messages))
            QVERIFY2(!message.contains(QStringLiteral("inviteUser")), qPrintable(message));

        // The new user's inviter is the logged-in member.
        QCOMPARE(m_service.query(QStringLiteral("SELECT inviteMan FROM users WHERE code = '13912345678'")).toLongLong(),
                 m_userId);
        // The friend logs in on the login screen and is led into the first-login form.
        Clock::reset();
        // The friend logs in from a new login stack, replacing the member's stack as root.
        auto *login = new VLMLoginViewController(LoginEnterFromDefault);
        auto *loginNav = new QXNavigationController(login);
        m_phone.window()->setRootViewController(loginNav);
        QCoreApplication::processEvents();
        ScreenDriver::type(login->phoneTf(), QStringLiteral("13912345678"));
        ScreenDriver::type(login->pwdTf(), QStringLiteral("friend1"));
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("loginBtn")), Qt::LeftButton);
        // A successful login pushes a second screen, the first-login information form, and stores
        // the friend's code with state 0.
        QTRY_COMPARE_WITH_TIMEOUT(loginNav->viewControllers().size(), 2, 5000);
        QCOMPARE(loginNav->topViewController()->title(), QStringLiteral("个人信息完善"));
        QCOMPARE(VLMUserManager::defaultUserManager()->ownCode(), friendNumber);
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), 0);
        // The member's session is restored for the rest of the run.
        QVERIFY(MemberSession::logIn(DemoMember::active));
    }

    // The rows show the number the service gives at every accepted load,
    // and that number is the one sent.
    void friendNumberFollowsEveryLoad()
    {
        // Records the number shown at the first load, to prove below that it changed.
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        const QString shown = rowText(screen, 2);
        fill(screen, QStringLiteral("13912345670"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        // The next friend-number request is answered with QX200001.
        QVERIFY(m_service.scriptReply(
            QStringLiteral("user/shareCode"),
            {{QStringLiteral("status"), 1},
             {QStringLiteral("msg"), QStringLiteral("")},
             {QStringLiteral("result"),
              QJsonObject{{QStringLiteral("inviteCode"), QStringLiteral("QX200001")},
                          {QStringLiteral("share_address"), QStringLiteral("https://x.example/a")}}}},
            200, 1));
        // Covered and back: loaded again.
        m_nav->pushViewController(new PlaceholderViewController(QStringLiteral("x")), false);
        m_nav->popViewController(false);
        QTRY_COMPARE_WITH_TIMEOUT(rowText(screen, 2), QStringLiteral("QX200001"), 5000);
        QVERIFY(shown != rowText(screen, 2));
        // The "&" on both sides ensures the whole ownCode parameter equals the new number.
        QVERIFY(
            screen->viewModel()->registPath(screen->phoneNumberStr(), screen->pwdStr()).contains("&ownCode=QX200001&"));
        // The fields kept what was typed.
        QCOMPARE(screen->textField(0)->text(), QStringLiteral("13912345670"));
        QCOMPARE(screen->textField(1)->text(), QStringLiteral("abc123"));
    }

    // A friend's number from the service that could add query pieces is
    // refused on the phone: no confirmation, nothing sent.
    void oddFriendNumberIsNotSent()
    {
        // The scripted number contains "&", so it could add a parameter to the request query.
        QVERIFY(m_service.scriptReply(
            QStringLiteral("user/shareCode"),
            {{QStringLiteral("status"), 1},
             {QStringLiteral("result"), QJsonObject{{QStringLiteral("inviteCode"), QStringLiteral("QX1&code=13900000001")},
                                                    {QStringLiteral("share_address"), QStringLiteral("")}}}}));
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        fill(screen, QStringLiteral("13912345670"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        const qint64 before = members();
        ProgressHUD::resetHistory();
        // The number check refuses at the tap, so no confirmation alert appears.
        tapButton(screen, "registButton");
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("好友编号不正确，请重新进入本页"));
        QVERIFY(!AlertController::current());
        // The view model's regist also refuses on its own, independent of the button.
        QVERIFY(!screen->viewModel()->regist(screen->phoneNumberStr(), screen->pwdStr(), {}));
        // Allows 200 ms for any stray request before counting users.
        QTest::qWait(200);
        QCOMPARE(members(), before);
    }

    void registrationRefusedOrLost_data()
    {
        // With 0 no reply is scripted, and the real service refuses the registered phone. Any
        // other value scripts a failure with that HTTP status.
        QTest::addColumn<int>("httpStatus"); // 0: the real service answers
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone registered") << 0 << "该手机号已注册";
        QTest::newRow("transport failure") << 500 << "网络不给力哦";
    }
    void registrationRefusedOrLost()
    {
        QFETCH(int, httpStatus);
        QFETCH(QString, shown);
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // The scripted failure covers one request, so the retry below reaches the real service in
        // both rows.
        if (httpStatus)
            QVERIFY(m_service.scriptReply(QStringLiteral("user/inviteUser"), {}, httpStatus, 1));
        // DemoMember::second's phone is already registered.
        fill(screen, DemoMember::second, QStringLiteral("abc123"), QStringLiteral("abc123"));
        const qint64 before = members();
        tapButton(screen, "registButton");
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), shown, 5000);
        // After a refusal or failure the screen stays, no user is added, and the typed phone is
        // kept.
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QCOMPARE(members(), before);
        QCOMPARE(screen->textField(0)->text(), DemoMember::second);
        // The member may send again.
        ProgressHUD::resetHistory();
        tapButton(screen, "registButton");
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("该手机号已注册"), 5000);
    }

    // A session the service ended (status -1) is no team, no friend number and
    // no invitation: the screen stays as it was, with no failure mask and
    // nothing registered, until the one re-login alert, whose "确定" leads to
    // a new login stack.
    void endedSessionLeadsToLogin_data()
    {
        // Each row gives the request path that answers with status -1.
        QTest::addColumn<QString>("path");
        QTest::newRow("team") << "team/selectTeam";
        QTest::newRow("friend number") << "user/shareCode";
        QTest::newRow("invitation") << "user/inviteUser";
    }
    void endedSessionLeadsToLogin()
    {
        QFETCH(QString, path);
        const QString msg = QStringLiteral("登录已失效，请重新登录");
        // A single scripted reply with status -1 and the re-login message.
        QVERIFY(m_service.scriptReply(path, {{QStringLiteral("status"), -1}, {QStringLiteral("msg"), msg}}, 200, 1));
        const qint64 before = members();
        // The team screen sends its request on show. For the invitation, the number request also
        // runs on show, and the invite request runs only after filling the form and confirming.
        if (path == QLatin1String("team/selectTeam")) {
            show(new VLMHTeamViewController, QStringLiteral("我的团队"));
        } else {
            VLMHRegistViewController *invite = showInvite();
            QVERIFY(invite);
            if (path == QLatin1String("user/inviteUser")) {
                QTRY_VERIFY_WITH_TIMEOUT(loaded(invite), 5000);
                fill(invite, QStringLiteral("13912340001"), QStringLiteral("abc123"), QStringLiteral("abc123"));
                tapButton(invite, "registButton");
                QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
            }
        }
        QString fault;
        // Returns the re-login alert only when it is the sole alert with this message. Otherwise
        // fault explains why.
        AlertController *alert = ScreenDriver::reLoginAlertAlone(msg, &fault);
        QVERIFY2(alert, qPrintable(fault));
        // No success status may appear anywhere in the progress history.
        for (const auto &entry : ProgressHUD::history())
            QVERIFY(entry.second != QStringLiteral("恭喜您，邀请成功！"));
        // The screen stays on the member's stack until the alert is confirmed.
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QCOMPARE(members(), before);
        // Confirming must lead to a new login stack, and still no user is added.
        QVERIFY2(ScreenDriver::confirmLeadsToLogin(alert, &fault), qPrintable(fault));
        QCOMPARE(members(), before);
    }

    // Sharing on this machine copies the link and says so.
    void shareTheInvitation()
    {
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // The share address comes from the friend-number reply, so the wait above is needed.
        const QString link = screen->viewModel()->shareAddress();
        QVERIFY(link.startsWith(QStringLiteral("https://")));
        // Clearing the pasteboard first means a match later proves the link was copied.
        Pasteboard::setString(QString());
        tapButton(screen, "shareButton");
        AlertController *sheet = AlertController::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("分享到"));
        // The chosen platform's client is absent on this machine, so an alert says so and the link
        // is copied.
        QVERIFY(sheet->triggerAction(QStringLiteral("微信")));
        AlertController *told = AlertController::current();
        QVERIFY(told);
        QCOMPARE(told->message(), LocalShareClient::notInstalledText(SharePlatform::WeChat, true));
        QCOMPARE(Pasteboard::string(), link);
        // Confirming that alert ends with the share-failed status.
        QVERIFY(told->triggerAction(QStringLiteral("确定")));
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("分享失败"));
    }

    void headerAndFooter()
    {
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // The header height scales with the screen width. For example, 414 × 119 / 375 is 131 in
        // integer division, plus 56, giving 187.
        const int width = PhoneWindow::mainScreenBounds().width();
        QCOMPARE(screen->tableView()->rectForHeader(0).height(), qreal(width * 119 / 375 + 56));
        auto *image = screen->findChild<ImageView *>(QStringLiteral("headerImage"));
        QVERIFY(image);
        // The header image is fetched from a fixed path under the server root.
        QCOMPARE(image->imageURL(), QUrl(QXConfig::serverRoot() + QStringLiteral("zindo/velmoraIOS.png")));
        // The service serves it.
        QTRY_VERIFY_WITH_TIMEOUT(!image->image().isNull(), 5000);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("inviteLabel"))->text(),
                 QStringLiteral("邀请更多好友一同加入栖蓝世界，积累丰厚分享奖励，获得更多分享权益！"));
        QCOMPARE(screen->findChild<QPushButton *>(QStringLiteral("registButton"))->text(),
                 QStringLiteral("发送邀请（注册）"));
        QCOMPARE(screen->findChild<QPushButton *>(QStringLiteral("shareButton"))->text(),
                 QStringLiteral("把软件分享给好友"));
        // The phone field is row 3 of section 0, and the two password fields form section 1.
        auto *phoneRow = qobject_cast<VLMHXTextFieldCell *>(screen->tableView()->cellForRow({0, 3}));
        auto *pwdRow = qobject_cast<VLMHXTextFieldCell *>(screen->tableView()->cellForRow({1, 0}));
        auto *confirmRow = qobject_cast<VLMHXTextFieldCell *>(screen->tableView()->cellForRow({1, 1}));
        QVERIFY(phoneRow && pwdRow && confirmRow);
        QCOMPARE(phoneRow->textField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(pwdRow->titleLabel()->text(), QStringLiteral("登录密码"));
        QCOMPARE(pwdRow->textField()->placeholderText(), QStringLiteral("请输入登陆密码(6-16位)"));
        QCOMPARE(confirmRow->titleLabel()->text(), QStringLiteral("验证登录密码"));
        QCOMPARE(confirmRow->textField()->placeholderText(), QStringLiteral("再次输入登陆密码(6-16位)"));
        // A form: its grouped table fills the screen without pull-down or load-more controls.
        QCOMPARE(screen->tableView()->style(), TableView::Style::Grouped);
        // The table covers the whole screen, and the form has no refresh controls.
        QCOMPARE(screen->tableView()->geometry(), screen->rect());
        QVERIFY(!screen->tableView()->refreshHeader() && !screen->tableView()->refreshFooter());
    }

    // The form's values start in one column, 115 points in, and every row's
    // separator runs unbroken from 15 points to the right edge.
    void formRowsLineUp()
    {
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(screen), 5000);
        // Covers the two info rows and the three text-field rows.
        for (const IndexPath path : {IndexPath{0, 1}, IndexPath{0, 2}, IndexPath{0, 3}, IndexPath{1, 0}, IndexPath{1, 1}}) {
            const QByteArray where = QByteArray::number(path.section) + "," + QByteArray::number(path.row);
            TableViewCell *cell = screen->tableView()->cellForRow(path);
            QVERIFY2(cell, where);
            int valueLeft = -1;
            if (auto *info = qobject_cast<VLMXInfoCell *>(cell)) {
                // For labels, text starts at the label's x plus its left content margin.
                valueLeft = info->contentLabel()->x() + info->contentLabel()->contentsRect().left();
            } else if (auto *row = qobject_cast<VLMHXTextFieldCell *>(cell)) {
                // Moving the cursor home makes the cursor rectangle mark where the text starts
                // inside the field.
                row->textField()->home(false);
                valueLeft = row->textField()->x()
                            + row->textField()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            }
            // Values must start within one point of 115.
            QVERIFY2(qAbs(valueLeft - 115) <= 1, where + " starts at " + QByteArray::number(valueLeft));

            // Reads the cell's bottom pixel row, where the separator is drawn.
            const QImage drawn = cell->grab().toImage();
            const int bottom = drawn.height() - 1;
            const QRgb line = drawn.pixel(15, bottom);
            // The pixel at x 15 must differ from the one at x 5, which shows the line is inset.
            // Every pixel from 15 to the right edge must match it.
            QVERIFY2(line != drawn.pixel(5, bottom), where); // a line, inset
            for (int x = 15; x < drawn.width(); ++x)
                QVERIFY2(drawn.pixel(x, bottom) == line, where + " broken at x " + QByteArray::number(x));
        }
    }

    void offlineAndRefusedLoad()
    {
        // Offline, the invitation screen shows "offline_0" at once.
        QVERIFY(m_phone.goOffline());
        VLMHRegistViewController *screen = showInvite();
        QVERIFY(screen);
        QCOMPARE(screen->maskView()->imageName(), QStringLiteral("offline_0"));
        // The overlay lies over the form's rows, where the member sees it.
        QCOMPARE(screen->maskView()->parentWidget(), screen->tableView());
        QVERIFY(screen->maskView()->isVisible());
        QVERIFY(m_phone.goOnline());
        // Online again, a reply with status 0 shows "offline_1", the same image as the team
        // screen's HTTP 500 case.
        QVERIFY(m_service.scriptReply(QStringLiteral("user/shareCode"),
                                      {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("no")}},
                                      200, 1));
        screen = showInvite();
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->maskView()->imageName(), QStringLiteral("offline_1"), 5000);
    }
};

// Creates the application and runs the private slots in declaration order, with init and cleanup
// around each test.
QTEST_MAIN(TestTeam)
#include "tst_team.moc"
