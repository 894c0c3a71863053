// The archive tab against the local service, driven as a member would: the
// stored member in every row, the detail buttons by row, the two inline edits
// with their checks in order, the reply rules, the badge, and the screens the
// tab opens.

#include "AlertController.h"
#include "ImageView.h"
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXJsonRecord.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "ScreenDriver.h"
#include "ScreenRegistry.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMABaseInfoCell.h"
#include "AccountScreens.h"
#include "VLMArchiveViewController.h"
#include "VLMAUserInfoCell.h"
#include "ProfileChecks.h"
#include "VLMUserManager.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Edits persist in the service, so they are made on kEditor and never alter the values the
// read-only tests compare for kShown.
constexpr auto kShown = "13800000001";  // read only
constexpr auto kEditor = "13800000002"; // the edits
// One UTF-16 unit, so QString(50, kChinese[0]) is exactly 50 units long.
const QString kChinese = QStringLiteral("中");
} // namespace

// Runs every test against one local service and one phone opened for the whole run; each test
// builds a fresh tab shell.
class TestArchive : public QObject
{
    Q_OBJECT

    LocalService m_service;
    PhoneUnderTest m_phone;
    // A QPointer, so a shell destroyed elsewhere reads as null rather than dangling.
    QPointer<QXTabBarController> m_shell;
    // Filled by the web page factory registered in initTestCase; the last page opened overwrites
    // it.
    QVariantMap m_webPageArgs;

    // Builds a new shell each call, so the archive screen is built from whatever member is stored
    // at that moment; returns null if tab 3 holds no navigation controller or its top screen is
    // not the archive.
    VLMArchiveViewController *showArchive()
    {
        m_shell = new QXTabBarController;
        m_phone.window()->setRootViewController(m_shell);
        m_shell->setSelectedIndex(3);
        // Lets the selection and first layout run before the tab's screens are read.
        QCoreApplication::processEvents();
        auto *nav = qobject_cast<NavigationController *>(m_shell->viewControllers().value(3));
        return nav ? qobject_cast<VLMArchiveViewController *>(nav->topViewController()) : nullptr;
    }

    static VLMABaseInfoCell *row(VLMArchiveViewController *screen, int section, int row)
    {
        // Scrolls first so the row has a cell; with reuse, that cell may have drawn another row
        // before.
        screen->tableView()->scrollToRow({section, row});
        QCoreApplication::processEvents();
        return qobject_cast<VLMABaseInfoCell *>(screen->tableView()->cellForRow({section, row}));
    }

    static VLMAUserInfoCell *header(VLMArchiveViewController *screen)
    {
        screen->tableView()->scrollToRow({0, 0});
        QCoreApplication::processEvents();
        // Section 0 holds only the member header cell, so any other type yields null.
        return qobject_cast<VLMAUserInfoCell *>(screen->tableView()->cellForRow({0, 0}));
    }

    // Opens the row's edit alert with its button and sends what is typed.
    static void edit(VLMArchiveViewController *screen, int section, int rowIndex, const QString &typed)
    {
        VLMABaseInfoCell *cell = row(screen, section, rowIndex);
        // A failing QVERIFY here returns from this helper only; the failure is still recorded and
        // the calling test goes on.
        QVERIFY(cell);
        QTest::mouseClick(cell->detailBtn(), Qt::LeftButton);
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QLineEdit *field = alert->textFields().value(0);
        QVERIFY(field);
        field->setText(typed);
        // Fails if the alert has no action titled "确定"; the typed text is sent through the
        // screen's own handling.
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
    }

    // The client's stored record with these values (the service keeps its own).
    static void storeLocally(const QString &alipayName, const QString &bankCode)
    {
        // Changes only the client's stored record; the "unchanged" checks compare against these
        // values, whatever the service holds.
        auto user = VLMUserManager::defaultUserManager()->user();
        QVERIFY(user);
        user->alipayName = alipayName;
        user->bankCode = bankCode;
        QVERIFY(VLMUserManager::saveUser(user));
    }

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test locations, so stored sessions and defaults stay apart from
        // a real user's.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        AccountScreens::registerScreens();
        // The web page as its arguments, without starting a web engine.
        ScreenRegistry::shared()->registerScreen(ScreenName::WebPage, [this](const QVariantMap &args) {
            m_webPageArgs = args;
            auto *page = new PlaceholderViewController(args.value(ScreenArg::title).toString());
            page->setObjectName(QString::fromLatin1(ScreenName::WebPage));
            return page;
        });
        // Opened only after every screen factory is registered.
        m_phone.open();
    }

    void cleanupTestCase()
    {
        m_phone.close();
        // Clears the registry, whose web page factory captures this object.
        ScreenRegistry::shared()->clear();
    }

    void init()
    {
        // Each test starts online, since repliesAndOffline switches the phone off.
        QVERIFY(m_phone.goOnline());
        // Emptied so lastStatus can only come from the current test.
        ProgressHUD::resetHistory();
        // Removed so only badge() sets a message count.
        UserDefaults::standard()->removeObjectForKey(QStringLiteral("newMsgCount"));
    }

    void cleanup()
    {
        // Closes any alert a failed test left open, so the next test's AlertController::current()
        // starts clean.
        ScreenDriver::closeAlerts();
        // A scripted reply left unused would otherwise answer a request of the next test.
        m_service.clearScriptedReplies();
    }

    void showsTheStoredMember()
    {
        const auto user = MemberSession::logIn(QString::fromLatin1(kShown));
        QVERIFY(user);
        VLMArchiveViewController *screen = showArchive();
        QVERIFY(screen);

        VLMAUserInfoCell *top = header(screen);
        QVERIFY(top);
        QCOMPARE(top->nickNmeLab()->text(), QStringLiteral("明明"));
        QCOMPARE(top->telLab()->text(), QStringLiteral("电话:13800000001"));
        // The stored avatar is a path relative to the service root; the header joins the two.
        QVERIFY(user->headImg.startsWith(QStringLiteral("upload/head/")));
        QCOMPARE(top->headerImageView()->imageURL(), QUrl(QXConfig::serverRoot() + user->headImg));
        // The service's avatar replaces the placeholder.
        QTRY_VERIFY_WITH_TIMEOUT(top->headerImageView()->image().size() == QSize(120, 120), 5000);

        // Every row's value, and which rows carry a button with which title.
        struct
        {
            int section, row;
            // The content is compared exactly; the card number is grouped in fours, so 19 digits
            // read "6222-0202-0011-2233-445".
            QString content, button; // button empty: hidden
        } rows[] = {
            {1, 0, QStringLiteral("中级"), VLMABaseInfoCell::layoutDetailTitle()},
            {1, 1, QStringLiteral("QX100001"), {}},
            {2, 0, QStringLiteral("中国工商银行"), {}},
            {2, 1, QStringLiteral("13800000001"), QStringLiteral("修改")},
            {2, 2, QStringLiteral("杭州西湖支行"), {}},
            {2, 3, QStringLiteral("6222-0202-0011-2233-445"), {}},
            {3, 0, QStringLiteral("张明"), QStringLiteral("修改")},
            {3, 1, QStringLiteral("zhangming@example.com"), {}},
            {3, 2, QStringLiteral("zm_wx_001"), {}},
        };
        // A short table reuses its cells while scrolling: no row may keep the
        // button of another.
        screen->tableView()->resize(screen->tableView()->width(), 160);
        // The first pass goes down the rows and the second goes back up through the reversed
        // array, so each row is also checked in a cell last used by its neighbour on the other
        // side.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto &expected : rows) {
                // Names the row in failure messages.
                const QString where = QStringLiteral("%1/%2").arg(expected.section).arg(expected.row);
                VLMABaseInfoCell *cell = row(screen, expected.section, expected.row);
                QVERIFY2(cell, qPrintable(where));
                // Titles come from the screen's own title array at the same section and row.
                QCOMPARE(cell->titleLab()->text(), screen->titleArray().at(expected.section).at(expected.row));
                QCOMPARE(cell->contentLab()->text(), expected.content);
                QCOMPARE(!cell->detailBtn()->isHidden(), !expected.button.isEmpty());
                if (expected.button.isEmpty())
                    continue;
                QCOMPARE(cell->detailBtn()->text(), expected.button);
                QTest::mouseClick(cell->detailBtn(), Qt::LeftButton);
                QCoreApplication::processEvents();
                // The section 1 button opens the rules article as a web page, not an alert.
                if (expected.section == 1) {
                    auto *nav = screen->navigationController();
                    QCOMPARE(nav->topViewController()->objectName(), QString::fromLatin1(ScreenName::WebPage));
                    QCOMPARE(m_webPageArgs.value(ScreenArg::title).toString(), QStringLiteral("会员规则"));
                    QCOMPARE(m_webPageArgs.value(ScreenArg::articleId).toLongLong(), 8);
                    // Popped without animation so the next row's cell is reachable at once.
                    nav->popViewController(false);
                    QCoreApplication::processEvents();
                } else {
                    AlertController *alert = AlertController::current();
                    QVERIFY2(alert, qPrintable(where));
                    // Section 2 can only be the bank phone here and section 3 the nickname; the
                    // alert's field starts with the row's current value.
                    QCOMPARE(alert->title(), expected.section == 2 ? QStringLiteral("修改银行预留手机号")
                                                                   : QStringLiteral("修改支付宝昵称"));
                    QCOMPARE(alert->textFields().value(0)->text(), expected.content);
                    // Closed without sending, so no edit reaches the service.
                    ScreenDriver::closeAlerts();
                }
            }
            // Back up the other way: the cells now drawn were other rows before.
            std::reverse(std::begin(rows), std::end(rows));
        }
    }

    // What a sparse or odd record shows: never "(null)", never a crash.
    void sparseRecord()
    {
        // Only id, phone, an unlisted type and a short card number are set; saveUser stores it
        // locally without logging in.
        VLMUser user;
        user.userId = qint64(9);
        user.code = QStringLiteral("13800000009");
        user.type = 7;
        user.bankNumber = QStringLiteral("6222021");
        QVERIFY(VLMUserManager::saveUser(user));
        VLMArchiveViewController *screen = showArchive();
        VLMAUserInfoCell *top = header(screen);
        QCOMPARE(top->nickNmeLab()->text(), QStringLiteral("昵称（尚未编辑）"));
        QVERIFY(top->headerImageView()->imageURL().isEmpty());
        // With no avatar path, no URL is set and the built-in default image is shown instead.
        QVERIFY(!top->headerImageView()->image().isNull()); // "default_header"
        // Type 7 has no level name, so the level row stays empty.
        QCOMPARE(row(screen, 1, 0)->contentLab()->text(), QString());
        // Fewer than 16 digits are shown ungrouped.
        QCOMPARE(row(screen, 2, 3)->contentLab()->text(), QStringLiteral("6222021"));
        QVERIFY(row(screen, 3, 0)->detailBtn()->isHidden()); // no Alipay nickname, no button
        // The bank phone button shows even when no bank phone is stored.
        QVERIFY(!row(screen, 2, 1)->detailBtn()->isHidden());

        // Nobody logged in: every value empty.
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        // Reloads so every row reads the now-empty store again.
        screen->tableView()->reloadData();
        QCoreApplication::processEvents();
        QCOMPARE(row(screen, 2, 0)->contentLab()->text(), QString());
        // The label keeps its prefix with an empty number.
        QCOMPARE(header(screen)->telLab()->text(), QStringLiteral("电话:"));
    }

    // The Alipay row's "修改" follows whether the login's record holds a
    // nickname at all: an empty text has one, a null or absent one has none.
    // The stored session keeps that difference.
    void alipayButtonFollowsAPresentNickname_data()
    {
        QTest::addColumn<QByteArray>("result"); // the login reply's "result"
        QTest::addColumn<bool>("button");
        QTest::newRow("a nickname") << QByteArray(R"({"userId": 9, "alipayName": "张明"})") << true;
        QTest::newRow("an empty text") << QByteArray(R"({"userId": 9, "alipayName": ""})") << true;
        QTest::newRow("null") << QByteArray(R"({"userId": 9, "alipayName": null})") << false;
        QTest::newRow("absent") << QByteArray(R"({"userId": 9})") << false;
    }
    void alipayButtonFollowsAPresentNickname()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, button);
        VLMUser user;
        // QXJsonRecord::fill must keep null and absent apart from an empty string, as a null
        // versus empty QString.
        QVERIFY(QXJsonRecord::fill(user, QJsonDocument::fromJson(result).object()));
        QCOMPARE(!user.alipayName.isNull(), button);
        QVERIFY(VLMUserManager::saveUser(user));
        const auto stored = VLMUserManager::defaultUserManager()->user();
        QVERIFY(stored);
        // The stored session is read back to check that saving keeps that difference.
        QCOMPARE(!stored->alipayName.isNull(), button);

        VLMArchiveViewController *screen = showArchive();
        VLMABaseInfoCell *cell = row(screen, 3, 0);
        QVERIFY(cell);
        QCOMPARE(!cell->detailBtn()->isHidden(), button);
        if (button)
            QCOMPARE(cell->detailBtn()->text(), QStringLiteral("修改"));
    }

    void cardNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        // Grouped in fours from the left; the last group holds what remains, so 17 digits end in
        // one digit.
        QTest::newRow("16 digits") << "6222021234567890"
                                   << "6222-0212-3456-7890";
        QTest::newRow("17 digits") << "62220212345678901"
                                   << "6222-0212-3456-7890-1";
        QTest::newRow("19 digits") << "6222021234567890123"
                                   << "6222-0212-3456-7890-123";
        // Anything under 16 digits, including the empty text, comes back unchanged.
        QTest::newRow("15 digits shown as it is") << "622202123456789"
                                                  << "622202123456789";
        QTest::newRow("one digit") << "6"
                                   << "6";
        QTest::newRow("none") << ""
                              << "";
    }
    void cardNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QCOMPARE(ProfileChecks::groupedCardNumber(number), shown);
    }

    // The checks in their order, as the member types; only an entry that
    // passes them all is sent, trimmed, and then stored and shown.
    void inlineEdit_data()
    {
        QTest::addColumn<int>("section"); // 2: bank phone, 3: Alipay nickname
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("stored"); // empty: nothing sent
        // A single refused character added to 50 accepted ones is enough to fail the length check.
        const QString c50 = QString(50, kChinese[0]);
        QTest::newRow("alipay spaces only") << 3 << "  \t "
                                            << "请输入昵称"
                                            << "";
        QTest::newRow("alipay unchanged") << 3 << "张明"
                                          << "请输入不同的支付宝昵称"
                                          << "";
        // Trimming comes before the "unchanged" comparison, so spaces around the stored value
        // still count as unchanged.
        QTest::newRow("alipay unchanged with spaces") << 3 << "  张明\t"
                                                      << "请输入不同的支付宝昵称"
                                                      << "";
        // The emoji check comes before the length check.
        QTest::newRow("alipay emoji") << 3 << QStringLiteral("张明🙂") << "暂不支持表情"
                                      << "";
        QTest::newRow("alipay 51 Chinese") << 3 << c50 + kChinese << "支付宝昵称只能是50位汉字或100位字母"
                                           << "";
        QTest::newRow("alipay 101 letters") << 3 << QString(101, 'z') << "支付宝昵称只能是50位汉字或100位字母"
                                            << "";
        QTest::newRow("alipay 50 Chinese") << 3 << c50 << "修改成功" << c50;
        QTest::newRow("alipay 100 letters") << 3 << QString(100, 'z') << "修改成功" << QString(100, 'z');
        QTest::newRow("alipay 60 mixed") << 3 << QString(30, kChinese[0]) + QString(30, '7') << "修改成功"
                                         << QString(30, kChinese[0]) + QString(30, '7');
        QTest::newRow("alipay trimmed") << 3 << " \t李华华 "
                                        << "修改成功"
                                        << "李华华";
        QTest::newRow("bank empty") << 2 << " "
                                    << "请输入银行预留手机号"
                                    << "";
        QTest::newRow("bank unchanged") << 2 << "13800000002"
                                        << "请输入不同的银行预留手机号"
                                        << "";
        QTest::newRow("bank 10 digits") << 2 << "1391234567"
                                        << "请输入11位有效的手机号"
                                        << "";
        // A letter gives the same message as a short number.
        QTest::newRow("bank with a letter") << 2 << "1391234567x"
                                            << "请输入11位有效的手机号"
                                            << "";
        QTest::newRow("bank 11 digits") << 2 << "13912345678"
                                        << "修改成功"
                                        << "13912345678";
    }
    void inlineEdit()
    {
        QFETCH(int, section);
        QFETCH(QString, typed);
        QFETCH(QString, overlay);
        QFETCH(QString, stored);
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kEditor)));
        // Resets the local values that the "unchanged" rows compare against, since an earlier row
        // may have stored another value in the service.
        storeLocally(QStringLiteral("张明"), QStringLiteral("13800000002"));
        VLMArchiveViewController *screen = showArchive();
        // Reset after showArchive, so lastStatus can only come from this edit.
        ProgressHUD::resetHistory();
        // The bank phone is row 1 of section 2; the nickname is row 0 of section 3.
        edit(screen, section, section == 2 ? 1 : 0, typed);
        VLMUserManager *manager = VLMUserManager::defaultUserManager();
        const auto value = [&] { return section == 2 ? manager->bankCode() : manager->alipayName(); };
        // A refused entry shows its overlay at once, starts no spinner and keeps the stored value.
        if (stored.isEmpty()) {
            QCOMPARE(ProgressHUD::lastStatus(), overlay);
            QVERIFY(!ScreenDriver::spinnerShown());
            QCOMPARE(value(), section == 2 ? QStringLiteral("13800000002") : QStringLiteral("张明"));
            return;
        }
        // An accepted entry shows the spinner straight away; the overlay comes with the service's
        // reply.
        QVERIFY(ScreenDriver::spinnerShown());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), overlay, 5000);
        QCOMPARE(value(), stored);
        QCOMPARE(row(screen, section, section == 2 ? 1 : 0)->contentLab()->text(), stored);
        // The service keeps it: a new login brings it back.
        const auto again = MemberSession::logIn(QString::fromLatin1(kEditor));
        QVERIFY(again);
        QCOMPARE(section == 2 ? again->bankCode : again->alipayName, stored);
    }

    // Typed or pasted, the bank phone field keeps at most 11 units.
    void bankFieldCutsBack()
    {
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kEditor)));
        VLMArchiveViewController *screen = showArchive();
        // No local values are stored first: only the field's input limit is checked, and nothing
        // is sent.
        QTest::mouseClick(row(screen, 2, 1)->detailBtn(), Qt::LeftButton);
        QLineEdit *field = AlertController::current()->textFields().value(0);
        // The twelfth typed digit is refused.
        ScreenDriver::type(field, QStringLiteral("139123456789"));
        QCOMPARE(field->text(), QStringLiteral("13912345678"));
        field->clear();
        // A pasted text loses its leading space and is cut to 11 units.
        field->insert(QStringLiteral(" 1391234567890"));
        QCOMPARE(field->text(), QStringLiteral("13912345678"));
    }

    // Offline nothing is checked or sent; a refusal and a transport failure
    // change nothing; an accepted reply that does not echo the value keeps
    // what was sent.
    void repliesAndOffline()
    {
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kEditor)));
        storeLocally(QStringLiteral("张明"), QStringLiteral("13800000002"));
        VLMArchiveViewController *screen = showArchive();

        QVERIFY(m_phone.goOffline());
        // An empty entry gets the network message, not the empty-nickname one, so the network
        // check comes before every input check.
        edit(screen, 3, 0, QString());
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
        QVERIFY(!ScreenDriver::spinnerShown());
        QVERIFY(m_phone.goOnline());

        QVERIFY(m_service.scriptReply(QStringLiteral("user/UpdateUserNickName"),
                                      {{"status", 0}, {"msg", QStringLiteral("今日修改次数已用完")}}, 200, 1));
        edit(screen, 3, 0, QStringLiteral("新昵称"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("今日修改次数已用完"), 5000);
        QCOMPARE(VLMUserManager::defaultUserManager()->alipayName(), QStringLiteral("张明"));

        // The bank phone edit below is answered by this script for user/UpdateUserNickName, so
        // both edits go to that path.
        QVERIFY(m_service.scriptRawReply(QStringLiteral("user/UpdateUserNickName"), 500, "oops", "text/plain", 1));
        edit(screen, 2, 1, QStringLiteral("13912345678"));
        // A transport failure shows a different text from the offline one: "哦", not "啊".
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        QCOMPARE(VLMUserManager::defaultUserManager()->bankCode(), QStringLiteral("13800000002"));

        // An accepted reply whose result holds no value still stores and shows what was sent.
        QVERIFY(m_service.scriptReply(QStringLiteral("user/UpdateUserNickName"),
                                      {{"status", 1}, {"msg", "ok"}, {"result", QJsonObject()}}, 200, 1));
        edit(screen, 2, 1, QStringLiteral("13912345678"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("修改成功"), 5000);
        QCOMPARE(VLMUserManager::defaultUserManager()->bankCode(), QStringLiteral("13912345678"));
        QCOMPARE(row(screen, 2, 1)->contentLab()->text(), QStringLiteral("13912345678"));
    }

    // A second "确定" while the first edit is on its way sends nothing.
    void oneEditAtATime()
    {
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kEditor)));
        storeLocally(QStringLiteral("张明"), QStringLiteral("13800000002"));
        VLMArchiveViewController *screen = showArchive();
        QVERIFY(m_service.scriptReply(QStringLiteral("user/UpdateUserNickName"),
                                      {{"status", 0}, {"msg", QStringLiteral("慢一点")}}, 200, 1, 300));
        edit(screen, 3, 0, QStringLiteral("第一个"));
        edit(screen, 3, 0, QStringLiteral("第二个"));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("慢一点"), 5000);
        // Gives a second request, had one been sent, time to be answered by the unscripted
        // service.
        QTest::qWait(200);
        // Only the scripted answer came: the second was never sent.
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("慢一点"));
        // The first edit was refused and no second one was sent, so the nickname is unchanged.
        QCOMPARE(VLMUserManager::defaultUserManager()->alipayName(), QStringLiteral("张明"));
    }

    void badge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("badge");
        // A count of zero gives an empty badge and leaves the message button unselected.
        QTest::newRow("none") << 0 << false << "";
        QTest::newRow("two") << 2 << true << "2";
    }
    void badge()
    {
        QFETCH(int, count);
        QFETCH(bool, selected);
        QFETCH(QString, badge);
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kShown)));
        // Stored before the shell is built, so the new archive screen sees the count when it is
        // shown.
        UserDefaults::standard()->setObject(count, QStringLiteral("newMsgCount"));
        VLMArchiveViewController *screen = showArchive();
        QCOMPARE(screen->isMsgBtnSelected(), selected);
        QCOMPARE(m_shell->viewControllers().value(3)->tabBarItem()->badgeValue(), badge);
    }

    void barButtonsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::newRow("settings") << "settingBtn" << QString::fromLatin1(ScreenName::Settings);
        QTest::newRow("messages") << "msgBtn" << QString::fromLatin1(ScreenName::MessageList);
        QTest::newRow("profile edit") << "editInfoBtn" << QString::fromLatin1(ScreenName::ProfileEdit);
    }
    void barButtonsOpenTheirScreens()
    {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        QVERIFY(MemberSession::logIn(QString::fromLatin1(kShown)));
        VLMArchiveViewController *screen = showArchive();
        // The profile edit button lives in the header cell; the other two belong to the screen
        // itself.
        QPushButton *b = button == QLatin1String("editInfoBtn") ? header(screen)->editInfoBtn()
                         : button == QLatin1String("msgBtn")    ? screen->msgBtn()
                                                                : screen->settingBtn();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The opened screen is pushed onto the archive's own navigation stack and named by
        // objectName.
        QCOMPARE(screen->navigationController()->topViewController()->objectName(), opened);
    }
};

// QTEST_MAIN creates the application and runs each slot with init before it and cleanup after it.
QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
