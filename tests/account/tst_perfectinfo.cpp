/*
 * Exercises the first-login form that completes the member's profile. It covers the static
 * submission check, the live filtering and grouping of the form's fields, checkChineseString, how
 * acceptedMember merges a reply into the stored member, the warning and back alerts, and a full
 * submission against the local service. checkFailure rows are parameter maps built from valid()
 * with per-row changes. Screen tests push the form onto a fresh navigation stack through showForm
 * and drive its fields by object name. Most screen tests first close the warning alert the form
 * raises when shown (see warningAndBack).
 */
#include "AlertController.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "UserDefaults.h"
#include "VLMAPefectUserInfoViewController.h"
#include "VLMUserManager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The first-login form: its checks in order, the live rules of its fields, and
// the submission against the local service, driven as a member would.
class TestPerfectInfo : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

    // Installs a new stack with a placeholder root before pushing the form unanimated. Events are
    // processed after each step so the widgets exist before fields are looked up.
    VLMAPefectUserInfoViewController *showForm()
    {
        m_nav = new QXNavigationController(new PlaceholderViewController(QStringLiteral("登录")));
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        auto *form = new VLMAPefectUserInfoViewController;
        m_nav->pushViewController(form, false);
        QCoreApplication::processEvents();
        return form;
    }

    // Fields are named key plus "Field", so "bankNumber" finds "bankNumberField".
    static QLineEdit *field(QWidget *form, const QString &key)
    {
        return form->findChild<QLineEdit *>(key + QStringLiteral("Field"));
    }

    // On a missing field, QVERIFY2 records the failure and returns from this helper alone.
    static void type(QWidget *form, const QString &key, const QString &text)
    {
        QLineEdit *f = field(form, key);
        QVERIFY2(f, qPrintable(key));
        ScreenDriver::type(f, text);
    }

    // Complete, WeChat only.
    static QVariantMap valid()
    {
        // A map that passes every check: checkFailure returns an empty message for it. bankCode
        // holds the reserved phone, eleven digits. The payment way is wxnumber; the alipay entries
        // are absent.
        return {{QStringLiteral("realName"), QStringLiteral("张三")},
                {QStringLiteral("bankName"), QStringLiteral("中国农业银行")},
                {QStringLiteral("bankBranch"), QStringLiteral("杭州下沙支行")},
                {QStringLiteral("bankNumber"), QStringLiteral("6228480010003344557")},
                {QStringLiteral("bankCode"), QStringLiteral("13800000004")},
                {QStringLiteral("wxnumber"), QStringLiteral("zs_wx")}};
    }

    // Taps the submit button, found by its object name.
    static void commit(QWidget *form)
    {
        auto *button = form->findChild<QPushButton *>(QStringLiteral("commitBtn"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

public:
    // The form completes the session's member; each test starts from the missing data.
    TestPerfectInfo()
        : ScreenSuite({.member = DemoMember::firstLogin, .logInBeforeEachTest = true})
    {
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }

    void cleanupTestCase() { tearDownSuite(); }

    void init() { QVERIFY(setUpTest()); }

    void cleanup() { tearDownTest(); }

    // The submission's checks in their order: the first failing one speaks.
    void checks_data()
    {
        // Each change is applied on top of valid(): a null value removes that key, any other value
        // inserts or replaces it.
        QTest::addColumn<QVariantMap>("changes"); // a null value removes the entry
        QTest::addColumn<QString>("info");
        const auto row = [](const char *name, const QVariantMap &changes, const QString &info) {
            QTest::newRow(name) << changes << info;
        };
        // Fifty of one Chinese character, the longest bank, branch and alipay nickname accepted;
        // one more character is refused.
        const QString chinese50(50, QChar(0x4E2D));
        // An empty expected message means the map passes every check.
        row("complete, WeChat only", {}, {});
        row("Alipay only", {{"wxnumber", {}}, {"alipayName", "张三"}, {"alipayNumber", "zs@example.com"}}, {});
        row("no legal name", {{"realName", {}}}, "信息要填写完整哦！");
        row("no card", {{"bankNumber", {}}}, "信息要填写完整哦！");
        // Two faults at once: the completeness message wins over the Latin name, because
        // completeness is checked first.
        row("no reserved phone, bad name", {{"bankCode", {}}, {"realName", "Zhang"}}, "信息要填写完整哦！");
        // alipayName and alipayNumber must come together; a lone one is named as the missing
        // partner.
        row("Alipay nickname alone", {{"alipayName", "张三"}}, "请填写支付宝账号！");
        row("Alipay account alone", {{"alipayNumber", "13800000004"}}, "请填写支付宝昵称！");
        // With wxnumber removed and no alipay pair, no way of being paid remains.
        row("no way to be paid", {{"wxnumber", {}}}, "支付宝信息和微信号至少填一个!");
        // The language of the name is checked before the card, so the bad card "123" is never
        // reported.
        row("legal name in Latin, bad card", {{"realName", "Zhang"}, {"bankNumber", "123"}}, "真实姓名只能输入中文");
        // At most 15 Chinese characters: 16 are refused and 15 pass.
        row("legal name of 16", {{"realName", QString(16, QChar(0x5F20))}}, "真实姓名最多15位汉字");
        row("legal name of 15", {{"realName", QString(15, QChar(0x5F20))}}, {});
        row("bank in Latin", {{"bankName", "ABC银行"}}, "开户银行只能输入中文");
        // Three characters are refused as not the full name, for both bank and branch.
        row("bank of 3", {{"bankName", "农业行"}}, "请输入开户银行全称");
        row("branch in Latin", {{"bankBranch", "xiasha"}}, "支行只能输入中文");
        row("branch of 3", {{"bankBranch", "下沙行"}}, "请输入支行全称");
        row("bank of 50", {{"bankName", chinese50}}, {});
        row("bank of 51", {{"bankName", chinese50 + "行"}}, "开户银行最多50位汉字");
        row("branch of 50", {{"bankBranch", chinese50}}, {});
        row("branch of 51", {{"bankBranch", chinese50 + "行"}}, "支行最多50位汉字");
        // The card needs at least 16 digits: 15 are refused and 16 pass.
        row("card of 15", {{"bankNumber", "622848001000334"}}, "银行卡号无效哦！");
        row("card of 16", {{"bankNumber", "6228480010003344"}}, {});
        row("reserved phone of 10", {{"bankCode", "1380000000"}}, "请输入11位手机号码");
        row("Alipay nickname of 50 Chinese", {{"alipayName", chinese50}, {"alipayNumber", "13800000004"}}, {});
        row("Alipay nickname of 51 Chinese", {{"alipayName", chinese50 + "中"}, {"alipayNumber", "13800000004"}},
            "支付宝昵称只能是50位汉字或100位字母");
        // "中" plus 99 letters is 100 characters and passes; "中" plus 100 letters is 101 and is
        // refused.
        row("Alipay nickname of 100 mixed", {{"alipayName", "中" + QString(99, 'a')}, {"alipayNumber", "13800000004"}},
            {});
        row("Alipay nickname of 101 mixed", {{"alipayName", "中" + QString(100, 'a')}, {"alipayNumber", "13800000004"}},
            "支付宝昵称只能是50位汉字或100位字母");
        // An alipayNumber that is neither an eleven-digit phone nor an e-mail address is refused.
        row("Alipay account neither phone nor e-mail", {{"alipayName", "张三"}, {"alipayNumber", "zhangsan"}},
            "支付宝账号无效哦！");
        // wxnumber is refused when it is all Chinese; a mix with letters passes.
        row("WeChat all Chinese", {{"wxnumber", "微信号"}}, "微信账号无效哦！");
        row("WeChat mixed", {{"wxnumber", "微信abc"}}, {});
        // The longest entries the service stores; a longer one is refused here
        // with the field's name, never sent to come back refused.
        row("WeChat of 100", {{"wxnumber", QString(100, 'w')}}, {});
        row("WeChat of 101", {{"wxnumber", QString(101, 'w')}}, "微信号最多100位");
        // The suffix is 12 characters, so 88 letters plus the suffix make an account of 100 and 89
        // letters make 101.
        const QString mail = "@example.com";
        row("Alipay e-mail of 100",
            {{"alipayName", "张三"}, {"alipayNumber", QString(100 - mail.size(), 'a') + mail}}, {});
        row("Alipay e-mail of 101",
            {{"alipayName", "张三"}, {"alipayNumber", QString(101 - mail.size(), 'a') + mail}}, "支付宝账号最多100位");
        // An extra userId entry does not count as a payment way.
        row("a kept userId is no field", {{"userId", 4}, {"wxnumber", {}}}, "支付宝信息和微信号至少填一个!");
    }
    // Builds the row's map, then compares checkFailure's message with the row's.
    void checks()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, info);
        QVariantMap params = valid();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value().isNull())
                params.remove(it.key());
            else
                params.insert(it.key(), it.value());
        }
        QCOMPARE(VLMAPefectUserInfoViewController::checkFailure(params), info);
    }

    // The card number while typing and deleting: groups of four joined by
    // "-", built anew from the digits, the cursor after the digit it followed.
    void cardGrouping_data()
    {
        // Columns in order: digits typed at the end, a cursor position (or -1), keys pressed, the
        // text shown, the params entry, and the cursor afterwards.
        QTest::addColumn<QString>("start"); // typed first, at the end
        QTest::addColumn<int>("cursor");    // then the cursor goes here (-1: stays)
        QTest::addColumn<QString>("keys");  // then these keys ('<' is backspace)
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("sixteen digits") << "6228480010003344" << -1 << ""
                                        << "6228-4800-1000-3344"
                                        << "6228480010003344" << 19;
        // Twenty digits typed keep 19. The field shows "6228-4800-1000-3344-557", with the cursor
        // at 23, that is 19 digits plus 4 dashes.
        QTest::newRow("a twentieth digit is refused") << "62284800100033445579" << -1 << ""
                                                      << "6228-4800-1000-3344-557"
                                                      << "6228480010003344557" << 23;
        // "12345" shows "1234-5". Backspace removes the 5, and the grouping rebuilt from "1234"
        // has no trailing dash.
        QTest::newRow("deleting after a dash") << "12345" << -1 << "<"
                                               << "1234"
                                               << "1234" << 4;
        QTest::newRow("deleting to nothing") << "12" << -1 << "<<"
                                             << ""
                                             << "" << 0;
        // Cursor 7 in "1234-5678" sits between 6 and 7. Backspace removes the 6, so the digits are
        // 1234578, the field shows "1234-578", and the cursor sits at 6, after the 5.
        QTest::newRow("deleting in the middle") << "12345678" << 7 << "<"
                                                << "1234-578"
                                                << "1234578" << 6;
        // Cursor 5 is just after the dash. Backspace removes it, the digits are unchanged, the
        // grouping comes back as "1234-5678", and the cursor moves to 4.
        QTest::newRow("deleting a dash") << "12345678" << 5 << "<"
                                         << "1234-5678"
                                         << "12345678" << 4;
        // Typing 9 after the 2 gives the digits 129345678, shown as "1293-4567-8", with the cursor
        // at 3, after the 9.
        QTest::newRow("inserting in the middle") << "12345678" << 2 << "9"
                                                 << "1293-4567-8"
                                                 << "129345678" << 3;
        // The card takes digits only: letters and signs never reach it.
        QTest::newRow("letters and signs") << "abc1-23" << -1 << "x"
                                           << "123"
                                           << "123" << 3;
    }
    // Backspace is sent as a key; any other character is typed as text.
    void cardGrouping()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, entry);
        QFETCH(int, cursorAfter);
        auto *form = showForm();
        ScreenDriver::closeAlerts();
        QLineEdit *card = field(form, QStringLiteral("bankNumber"));
        ScreenDriver::type(card, start);
        if (cursor >= 0)
            card->setCursorPosition(cursor);
        for (const QChar key : keys) {
            if (key == QLatin1Char('<'))
                QTest::keyClick(card, Qt::Key_Backspace);
            else
                QTest::keyClicks(card, QString(key));
        }
        QCOMPARE(card->text(), shown);
        // params keep the digits without dashes, and the entry is absent while the field is empty.
        QCOMPARE(form->params().value(QStringLiteral("bankNumber")).toString(), entry);
        QCOMPARE(form->params().contains(QStringLiteral("bankNumber")), !entry.isEmpty());
        QCOMPARE(card->cursorPosition(), cursorAfter);
    }

    void liveRules()
    {
        auto *form = showForm();
        ScreenDriver::closeAlerts();
        // Only digits are kept: "1380000abc0004+9" has twelve digits, 138000000049, and the cap of
        // eleven leaves "13800000004".
        type(form, QStringLiteral("bankCode"), QStringLiteral("1380000abc0004+9"));
        QCOMPARE(field(form, QStringLiteral("bankCode"))->text(), QStringLiteral("13800000004"));
        QCOMPARE(form->params().value(QStringLiteral("bankCode")).toString(), QStringLiteral("13800000004"));

        type(form, QStringLiteral("wxnumber"), QStringLiteral("zs_wx"));
        // An emoji is refused in wxnumber and in alipayName; the emptied alipayName leaves no
        // params entry.
        ScreenDriver::keys(field(form, QStringLiteral("wxnumber")), QStringLiteral("😀"));
        QCOMPARE(field(form, QStringLiteral("wxnumber"))->text(), QStringLiteral("zs_wx"));
        type(form, QStringLiteral("alipayName"), QStringLiteral("😀"));
        QCOMPARE(field(form, QStringLiteral("alipayName"))->text(), QString());
        QVERIFY(!form->params().contains(QStringLiteral("alipayName")));

        // The name fields take anything live, trimmed; emptied, the entry goes.
        type(form, QStringLiteral("realName"), QStringLiteral(" Zhang "));
        QCOMPARE(form->params().value(QStringLiteral("realName")).toString(), QStringLiteral("Zhang"));
        // Ctrl+A selects everything, so the backspace empties the field.
        QTest::keyClick(field(form, QStringLiteral("realName")), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field(form, QStringLiteral("realName")), Qt::Key_Backspace);
        QVERIFY(!form->params().contains(QStringLiteral("realName")));

        // The contact phone is the member's, not editable.
        auto *phone = form->findChild<QLineEdit *>(QStringLiteral("phoneField"));
        QCOMPARE(phone->text(), DemoMember::firstLogin);
        QVERIFY(!phone->isEnabled());
    }

    // A field checked for Chinese goes back to its accepted entry when it
    // holds anything else; the message shows only when one is given.
    void checkChineseString_data()
    {
        // entry is typed first so the form records it as accepted; text is then set directly, and
        // the check decides whether it stays.
        QTest::addColumn<QString>("entry"); // typed first, so the form accepts it
        QTest::addColumn<QString>("text");  // then put into the field as it is
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << ""
                                 << "张三"
                                 << "真实姓名只能输入中文" << true << "张三";
        // An empty field counts as valid and stays empty.
        QTest::newRow("empty") << "张"
                               << ""
                               << "真实姓名只能输入中文" << true << "";
        // "张a" is refused: the field goes back to the accepted "张" and the alert text shows.
        QTest::newRow("a letter after the entry") << "张"
                                                  << "张a"
                                                  << "真实姓名只能输入中文" << false << "张";
        // With no alert text, a refusal shows no HUD, and with no prior entry the field clears.
        QTest::newRow("no entry, no message") << ""
                                              << "Zhang"
                                              << "" << false << "";
        // The row expects this code point to be refused, leaving the field empty.
        QTest::newRow("the edge of the range") << "" << QString(QChar(0x9FA6)) << "x" << false << "";
    }
    void checkChineseString()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, alert);
        QFETCH(bool, answer);
        QFETCH(QString, shown);
        auto *form = showForm();
        ScreenDriver::closeAlerts();
        if (!entry.isEmpty())
            type(form, QStringLiteral("realName"), entry);
        QLineEdit *name = field(form, QStringLiteral("realName"));
        name->setText(text);
        // Clears the history so lastStatus reflects only this check: it is empty when the check
        // passes or no alert text is given.
        ProgressHUD::resetHistory();
        QCOMPARE(form->checkChineseString(name, QStringLiteral("realName"), alert), answer);
        QCOMPARE(name->text(), shown);
        QCOMPARE(ProgressHUD::lastStatus(), answer || alert.isEmpty() ? QString() : alert);
    }

    // A thin reply does not wipe what the member gave, nor lower the state.
    void acceptedValues()
    {
        // The stored member has state 4 and an old wxnumber. With an empty reply, the sent values
        // fill the result, the stored state and code stay, and alipayName stays empty because
        // nothing gave it.
        VLMUser stored;
        stored.userId = 4;
        stored.code = DemoMember::firstLogin;
        stored.state = 4;
        stored.wxnumber = QStringLiteral("old_wx");
        QVariantMap sent = valid();
        sent.insert(QStringLiteral("userId"), 4);
        const VLMUser thin = VLMAPefectUserInfoViewController::acceptedMember(stored, sent, {});
        QCOMPARE(thin.realName, QStringLiteral("张三"));
        QCOMPARE(thin.bankNumber, QStringLiteral("6228480010003344557"));
        QCOMPARE(thin.wxnumber, QStringLiteral("zs_wx"));
        QCOMPARE(thin.alipayName, QString());
        QCOMPARE(thin.state, qint64(4));
        QCOMPARE(thin.code, stored.code);

        // Values in the reply override the sent ones, state included. bankName, missing from the
        // reply, comes from the sent map.
        const VLMUser full = VLMAPefectUserInfoViewController::acceptedMember(
            stored, sent, {{"realName", "李四"}, {"state", 1}, {"alipayName", "李四"}});
        QCOMPARE(full.realName, QStringLiteral("李四"));
        QCOMPARE(full.alipayName, QStringLiteral("李四"));
        QCOMPARE(full.bankName, QStringLiteral("中国农业银行"));
        QCOMPARE(full.state, qint64(1));
    }

    // The form raises a one-action warning when shown. Its custom back action asks first: "取消"
    // keeps the form, and "确定" pops it back to the root.
    void warningAndBack()
    {
        auto *form = showForm();
        QTRY_VERIFY(AlertController::current());
        QCOMPARE(AlertController::current()->message(), QStringLiteral("请慎重填写个人资料，一经提交无法修改！"));
        QCOMPARE(AlertController::current()->actionTitles(), QStringList{QStringLiteral("知道了")});
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("知道了")));

        QVERIFY(form->respondsToCustomBackAction());
        form->customBackAction();
        AlertController *back = AlertController::current();
        QVERIFY(back);
        QCOMPARE(back->title(), QStringLiteral("温馨提示"));
        QCOMPARE(back->message(), QStringLiteral("你还没有完善个人信息，确定要返回吗？"));
        QVERIFY(back->triggerAction(QStringLiteral("取消")));
        QCOMPARE(m_nav->topViewController(), form);
        form->customBackAction();
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
    }

    // Typed in, asked again, refused once by the service, then accepted: the
    // stored member has the data and the tab shell opens.
    void submission()
    {
        // The first commit lacks a payment way. It shows the local message and no confirmation
        // alert, so nothing is asked or sent.
        auto *form = showForm();
        ScreenDriver::closeAlerts();
        type(form, QStringLiteral("realName"), QStringLiteral("赵四"));
        type(form, QStringLiteral("bankName"), QStringLiteral("中国农业银行"));
        type(form, QStringLiteral("bankBranch"), QStringLiteral("杭州下沙支行"));
        type(form, QStringLiteral("bankNumber"), QStringLiteral("6228480010003344557"));
        type(form, QStringLiteral("bankCode"), QStringLiteral("13800000004"));
        commit(form);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("支付宝信息和微信号至少填一个!"));
        QVERIFY(!AlertController::current());
        type(form, QStringLiteral("wxnumber"), QStringLiteral("zhaosi_wx"));

        // Offline: nothing goes out.
        QVERIFY(m_phone.goOffline());
        commit(form);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
        QVERIFY(m_phone.goOnline());
        ProgressHUD::resetHistory();

        // The service is scripted to refuse with status 0 and the message "稍后再试".
        QVERIFY(m_service.scriptReply(
            QStringLiteral("artical/UserCompleteInformation"),
            {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("稍后再试")}}, 200, 1));
        commit(form);
        AlertController *ask = AlertController::current();
        QVERIFY(ask);
        QCOMPARE(ask->title(), QStringLiteral("温馨提示"));
        QCOMPARE(ask->message(), QStringLiteral("提交后将无法修改，确定要提交吗？"));
        // Cancelling the confirmation shows no spinner, so nothing is sent.
        QVERIFY(ask->triggerAction(QStringLiteral("取消")));
        QVERIFY(!ScreenDriver::spinnerShown());
        commit(form);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        // The refusal shows as an Error HUD. The form stays, and the card keeps its grouped text.
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("稍后再试"), 5000);
        QCOMPARE(ProgressHUD::lastKind(), HUDKind::Error);
        QCOMPARE(m_nav->topViewController(), form);
        QCOMPARE(field(form, QStringLiteral("bankNumber"))->text(), QStringLiteral("6228-4800-1000-3344-557"));

        commit(form);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        // The accepted submission replaces the window root with the tab controller; the test waits
        // up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QXTabBarController *>(m_phone.window()->rootViewController()), 5000);
        const auto user = VLMUserManager::account();
        QVERIFY(user);
        QCOMPARE(user->realName, QStringLiteral("赵四"));
        // The stored card holds the digits without dashes. The state is 4, a token is present, and
        // the isFirstLogin flag is set.
        QCOMPARE(user->bankNumber, QStringLiteral("6228480010003344557"));
        QCOMPARE(user->wxnumber, QStringLiteral("zhaosi_wx"));
        QCOMPARE(user->state, qint64(4));
        QVERIFY(!user->token.isEmpty());
        QVERIFY(UserDefaults::standard()->boolForKey(QStringLiteral("isFirstLogin")));
    }
};

// Creates the application and runs the private slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPerfectInfo)
#include "tst_perfectinfo.moc"
