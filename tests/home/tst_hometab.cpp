/*
 * Drives the client's home tab against a local service double and checks what a member sees: the
 * loading mask and its failure variants, the announcement rows and their layout, grid taps that
 * either open a screen or ask for activation, the activation request chain, the web entries, the
 * unread badge and a notification stored before login. initTestCase prepares the suite, the
 * platform doubles and the screen registry once, while init and cleanup wrap every test with
 * setUpTest and tearDownTest and clear the stored keys. Most tests log in through MemberSession,
 * script replies on m_service, and only then build a fresh tab shell with showShell. They reach
 * the home screen through shell, homeStack and home, and notification routing is recorded into
 * m_routed.
 */
#include "AlertController.h"
#include "Clock.h"
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "AppScreens.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "Reachability.h"
#include "ScreenDriver.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMHAdvertisementCell.h"
#include "VLMHomeAllNumberCell.h"
#include "VLMHomeTypeCell.h"
#include "VLMHomeViewController.h"
#include "VLMHomeWebStyleCell.h"
#include "VLMHXAnnounceCell.h"
#include "VLMHXTypeCell.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The class a screen stands for, built or still a placeholder.
QString classOf(ViewController *screen)
{
    // A placeholder stands in for a screen the registry did not build, so it reports the class it
    // replaces; comparing by name then works for real and placeholder screens alike. A null screen
    // gives an empty string.
    if (auto *placeholder = qobject_cast<PlaceholderViewController *>(screen))
        return placeholder->screenClassName();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

// Builds a reply shaped like the top-article answer, with status 1, articles numbered from id 200
// and titles numbered from 1. For count 3 the ids are 200, 201 and 202, and the time strings carry
// days 1 to 3.
QJsonObject articlesReply(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"articleId", 200 + i},
                                {"title", QStringLiteral("公告%1").arg(i + 1)},
                                {"time", "2026-12-0" + QString::number(i + 1) + " 08:00:00"},
                                {"type", 1}});
    // The count is fixed at 42 whatever the list length, so tests can tell the reported total
    // apart from the number of articles shown.
    return {{"status", 1}, {"count", 42}, {"result", list}, {"msg", "成功"}};
}
} // namespace

// The home tab against the local service: loading, the grid and its gate for
// accounts not yet activated, activation, the web entries, the unread badge
// and a notification kept while nobody was logged in.
class TestHomeTab : public ScreenSuite
{
    Q_OBJECT

    std::unique_ptr<PhoneWindow> m_window;
    // Each pair is the task id and type the installed notification router was called with, in call
    // order.
    QList<QPair<qint64, qint64>> m_routed;

    // Null when the window's root is not a tab shell. homeStack and home chain on it, so each
    // yields null rather than a bad cast.
    QXTabBarController *shell() const { return qobject_cast<QXTabBarController *>(m_window->rootViewController()); }
    NavigationController *homeStack() const
    {
        // The home tab is the shell's first child. value(0) yields nullptr on an empty list.
        return shell() ? qobject_cast<NavigationController *>(shell()->viewControllers().value(0)) : nullptr;
    }
    VLMHomeViewController *home() const
    {
        return homeStack() ? qobject_cast<VLMHomeViewController *>(homeStack()->viewControllers().value(0)) : nullptr;
    }
    // Reads the badge of the last tab, where the unread message count appears; it assumes the
    // shell has at least one tab.
    QString lastTabBadge() const { return shell()->viewControllers().last()->tabBarItem()->badgeValue(); }

    // What a successful login does: a new tab shell as the window's root.
    VLMHomeViewController *showShell()
    {
        // The window is made once per test and reused by later calls in the same test; cleanup
        // destroys it.
        if (!m_window) {
            m_window = std::make_unique<PhoneWindow>();
            m_window->setGeometry(PhoneWindow::mainScreenBounds());
        }
        // Every call installs a new tab shell and so a new home screen, which rereads saved user
        // state and stored keys. activationEndToEnd and keptNotification rely on this.
        m_window->setRootViewController(new QXTabBarController);
        m_window->makeKeyAndVisible();
        // Letting events run builds the tabs and starts the home screen's load before home() is
        // read.
        QCoreApplication::processEvents();
        return home();
    }

    // Spins the event loop while the mask is still attached and its reload button hidden, up to 10
    // seconds. It returns true when there is a home screen and the wait ended before the timeout.
    bool waitForLoad()
    {
        VLMHomeViewController *screen = home();
        QElapsedTimer timer;
        timer.start();
        while (screen && screen->maskView() && screen->maskView()->superview()
               && !screen->maskView()->reloadBtn()->isVisible() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return screen && timer.elapsed() < 10000;
    }

    VLMHXTypeCell *grid()
    {
        // The grid row can lie below the visible area, so it is scrolled into view and events run
        // before its cell is asked for.
        home()->tableView()->scrollToRow({VLMHomeViewController::Grid, 0}, TableView::ScrollPosition::Bottom);
        QCoreApplication::processEvents();
        return qobject_cast<VLMHXTypeCell *>(home()->tableView()->cellForRow({VLMHomeViewController::Grid, 0}));
    }

    // A failed QVERIFY returns only from this helper; the failure is still recorded, but the
    // calling test goes on.
    void tapGrid(qint64 tag)
    {
        VLMHXTypeCell *cell = grid();
        QVERIFY(cell);
        // Grid tags run from 1 to 6, in the order of the screen list in gridGating_data.
        QTest::mouseClick(cell->button(tag), Qt::LeftButton);
    }

    // Overwrites the logged-in user's state and saves it through VLMUserManager, so a home screen
    // built afterwards sees it. Call it after logIn and before showShell.
    static void setSessionState(qint64 state)
    {
        auto user = VLMUserManager::defaultUserManager()->user();
        QVERIFY(user);
        user->state = state;
        QVERIFY(VLMUserManager::saveUser(user));
    }

public:
    // Each test launches the client or shows the home tab in a window of its own.
    TestHomeTab()
        : ScreenSuite({.phone = false, .member = QString()})
    {
    }

private slots:
    // Runs once for the whole suite: suite setup first, then the platform doubles, then every
    // screen registration.
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        PlatformDoubles::install();
        AppScreens::registerAll();
    }

    // The router is installed before setUpTest so that the one recording into m_routed is in place
    // for the test.
    void init()
    {
        // Every test: a registration in between installs the application's router.
        VLMHomeViewController::setRemoteNotificationRouter(
            [this](qint64 taskId, qint64 type) { m_routed << qMakePair(taskId, type); });
        // m_routed is cleared only after setup, so routing that happens during setup does not
        // count against the test.
        QVERIFY(setUpTest());
        m_routed.clear();
        ProgressHUD::dismiss();
        UserDefaults *defaults = UserDefaults::standard();
        // Removing the kept notification, its owner and the unread count keeps one test's stored
        // values from reaching the next test's shell.
        for (const char *key : {"userInfo", "userInfoCode", "newMsgCount"})
            defaults->removeObjectForKey(QString::fromLatin1(key));
    }

    // The test is torn down first, then the window and its screens go. The last processEvents runs
    // any deferred deletions before the next test.
    void cleanup()
    {
        tearDownTest();
        m_window.reset();
        QCoreApplication::processEvents();
    }

    // The router lambda captures this, so it is cleared before the suite object goes away.
    void cleanupTestCase() { VLMHomeViewController::setRemoteNotificationRouter({}); }

    // A newcomer: launch, log in, and the home tab shows the service's data.
    void launchLogInAndLoad()
    {
        // Uses the application delegate's own window instead of m_window, as a real launch would.
        VLMAppDelegate delegate;
        QVERIFY(delegate.didFinishLaunchingWithOptions({}));
        QVERIFY(MemberSession::logIn(DemoMember::active));
        delegate.window()->setRootViewController(new QXTabBarController);
        QCoreApplication::processEvents();
        auto *tabs = qobject_cast<QXTabBarController *>(delegate.window()->rootViewController());
        auto *nav = qobject_cast<NavigationController *>(tabs->selectedViewController());
        auto *screen = qobject_cast<VLMHomeViewController *>(nav->topViewController());
        QVERIFY(screen);
        QCOMPARE(screen->navigationItem()->title(), QStringLiteral("栖蓝世界"));
        QCOMPARE(screen->title(), QStringLiteral("首页"));

        // Waits up to 10 seconds for the announcements. The mask must be gone by then, and the
        // member count must equal the service's demo member list.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->dataArray().isEmpty(), 10000);
        QVERIFY(!screen->maskView()->superview());
        QCOMPARE(screen->count(), LocalService::demoMembers().size());
        QCOMPARE(screen->dataArray().size(), 3);
        QCOMPARE(screen->dataArray().first().title, QStringLiteral("系统升级公告"));

        TableView *table = screen->tableView();
        auto *number = qobject_cast<VLMHomeAllNumberCell *>(table->cellForRow({0, 0}));
        QVERIFY(number);
        QCOMPARE(number->countLabel()->text(), QStringLiteral("%1人").arg(LocalService::demoMembers().size()));
        auto *ads = qobject_cast<VLMHAdvertisementCell *>(table->cellForRow({1, 0}));
        QVERIFY(ads);
        // Three announcements give a height of 81, the same value announcementRowHeights expects
        // for three.
        QCOMPARE(table->rectForRow({1, 0}).height(), 81.0);
        QCOMPARE(ads->rowView(1)->findChild<QLabel *>(QStringLiteral("announcementTitle"))->text(),
                 QStringLiteral("系统升级公告"));
        // The time label shows ten characters, the date part of the article's time string.
        QCOMPARE(ads->rowView(1)->findChild<QLabel *>(QStringLiteral("announcementTime"))->text().size(), 10);
        QCOMPARE(table->rectForHeader(0).height(), 135.0);
        QVERIFY(!PhoneApplication::shared()->networkActivityIndicatorVisible());
    }

    // A reply with status 0 keeps the mask on the screen with its reload button and the offline_1
    // image.
    void refusedLoadShowsTheLoadFailedMask()
    {
        QVERIFY(MemberSession::logIn(DemoMember::active));
        QVERIFY(
            m_service.scriptReply(QStringLiteral("artical/selectTopArticle"), {{"status", 0}, {"msg", "稍后再试"}}));
        VLMHomeViewController *screen = showShell();
        QTRY_VERIFY_WITH_TIMEOUT(screen->maskView()->reloadBtn()->isVisible(), 10000);
        QCOMPARE(screen->maskView()->superview(), screen);
        QCOMPARE(screen->maskView()->imageName(), QStringLiteral("offline_1"));

        // Its reload button asks again.
        m_service.clearScriptedReplies();
        QTest::mouseClick(screen->maskView()->reloadBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->maskView()->superview(), 10000);
        QCOMPARE(screen->dataArray().size(), 3);
    }

    // An HTTP 500 with a body that is not JSON takes the mask away instead. There is no data, the
    // count is 0 and the announcement row has height 0, unlike the refused reply above.
    void transportFailureUncoversTheTable()
    {
        QVERIFY(MemberSession::logIn(DemoMember::active));
        QVERIFY(m_service.scriptRawReply(QStringLiteral("artical/selectTopArticle"), 500, "oops"));
        VLMHomeViewController *screen = showShell();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->maskView()->superview(), 10000);
        QCOMPARE(screen->count(), 0);
        QVERIFY(screen->dataArray().isEmpty());
        QCOMPARE(screen->tableView()->rectForRow({1, 0}).height(), 0.0);
    }

    // Reachability is forced to NotReachable, and the delegate must report that before the shell
    // is built. The new home screen then shows the offline_0 mask with its reload button and no
    // network indicator.
    void offlineShowsTheNoNetworkMask()
    {
        QVERIFY(MemberSession::logIn(DemoMember::active));
        VLMAppDelegate delegate;
        Reachability reachability(false);
        delegate.setReachability(&reachability);
        delegate.checkNetWork();
        reachability.setForcedStatus(Reachability::NotReachable);
        QTRY_VERIFY(!delegate.isNetworkReachable());
        VLMHomeViewController *screen = showShell();
        QCOMPARE(screen->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(screen->maskView()->reloadBtn()->isVisible());
        QVERIFY(!PhoneApplication::shared()->networkActivityIndicatorVisible());
        // The locals reachability and delegate are destroyed in reverse order of declaration after
        // this line, so the window has to go first.
        m_window.reset(); // before the delegate goes
    }

    // Heights per number of announcements: 27 per row for two or more (2 → 54, 3 → 81, 5 → 135),
    // 44 for a single row and 0 for none.
    void announcementRowHeights_data()
    {
        QTest::addColumn<int>("announcements");
        QTest::addColumn<qreal>("height");
        QTest::newRow("none") << 0 << 0.0;
        QTest::newRow("one") << 1 << 44.0;
        QTest::newRow("two") << 2 << 54.0;
        QTest::newRow("three") << 3 << 81.0;
        QTest::newRow("five") << 5 << 135.0;
    }
    // The screen is built on its own at a 375 by 667 size, without a window or the service.
    void announcementRowHeights()
    {
        QFETCH(int, announcements);
        QFETCH(qreal, height);
        auto screen = std::make_unique<VLMHomeViewController>();
        screen->resize(375, 667);
        screen->loadViewIfNeeded();
        // Five articles are shown first, so the check below also proves that a shorter list
        // removes the extra rows.
        screen->showTopArticles(articlesReply(5)); // a longer list first: no stale rows stay
        screen->showTopArticles(articlesReply(announcements));
        // The screen's height for the row and the table's laid-out rect must agree.
        QCOMPARE(screen->heightForRow({VLMHomeViewController::Advertisement, 0}), height);
        QCOMPARE(screen->tableView()->rectForRow({VLMHomeViewController::Advertisement, 0}).height(), height);
        // The count comes from the reply's own count field (42), not from the number of articles.
        QCOMPARE(screen->count(), 42);

        VLMHAdvertisementCell cell;
        // The cell is filled with the screen's current list.
        cell.setArray(articlesReply(5).isEmpty() ? QList<VLMHome>{} : screen->dataArray());
        // Rows exist only for tags up to the number of announcements; the tags above that must
        // have no row.
        for (int tag = 1; tag <= 5; ++tag) {
            QWidget *row = cell.rowView(tag);
            QCOMPARE(row != nullptr, tag <= announcements);
            if (!row)
                continue;
            // Each row starts 58 points in and spans the rest of the 375-wide screen, 27 points
            // per tag. Tag 3 sits at y 54, and a lone row is 44 high.
            QCOMPARE(row->geometry(), QRect(58, 27 * (tag - 1), 375 - 58, announcements == 1 ? 44 : 27));
            // Drawn, the date ends 15 points from the screen's right edge
            // (give or take its glyphs' bearing), clear of the headline.
            auto *title = row->findChild<QLabel *>(QStringLiteral("announcementTitle"));
            auto *time = row->findChild<QLabel *>(QStringLiteral("announcementTime"));
            QVERIFY(title && time);
            // The label is rendered to an image and scanned column by column from the right. The
            // first pixel that is fairly opaque (alpha above 64) and dark (lightness below 200)
            // marks where the drawn date ends.
            const QImage drawn = time->grab().toImage();
            int inkRight = -1;
            for (int x = drawn.width() - 1; x >= 0 && inkRight < 0; --x)
                for (int y = 0; y < drawn.height() && inkRight < 0; ++y)
                    if (qAlpha(drawn.pixel(x, y)) > 64 && QColor(drawn.pixel(x, y)).lightness() < 200)
                        inkRight = x;
            QVERIFY(inkRight >= 0);
            // The ink's screen x is the row offset 58 plus the label's x plus inkRight; the gap is
            // counted from the last pixel column, 374. With a label at x 250 and ink at 50, the
            // ink ends at 358 and the gap is 16, inside the accepted 14 to 17.
            const int gap = 375 - 1 - (58 + time->x() + inkRight);
            QVERIFY2(gap >= 14 && gap <= 17, qPrintable(QString::number(gap)));
            // The title must end at least 8 points before the time text starts, taken as the
            // label's right edge minus the text's advance.
            QVERIFY(title->geometry().right() + 8
                    <= time->geometry().right() - time->fontMetrics().horizontalAdvance(time->text()));
        }
    }

    // The spare cells of the screen family: the three-line announcements
    // filled from the first three, and the older grid's column gap.
    void spareCells()
    {
        // announceCell fills the cell from the first three of the four articles and makes the
        // screen its delegate.
        auto screen = std::make_unique<VLMHomeViewController>();
        screen->resize(375, 667);
        screen->loadViewIfNeeded();
        screen->showTopArticles(articlesReply(4));
        VLMHXAnnounceCell announce;
        screen->announceCell(&announce, {0, 0});
        QCOMPARE(announce.oneTitleLabel()->text(), QStringLiteral("公告1"));
        QCOMPARE(announce.threeTitleLabel()->text(), QStringLiteral("公告3"));
        // The second time label shows only the date part of the second article's time string.
        QCOMPARE(announce.twoTimeLabel()->text(), QStringLiteral("2026-12-02"));
        QCOMPARE(announce.delegate(), static_cast<VLMHXAnnounceCellDelegate *>(screen.get()));

        // One recorder serves both delegate interfaces and logs each tag it receives, so the order
        // of the two taps can be checked.
        struct Recorder : VLMHXAnnounceCellDelegate,
                          VLMHomeTypeCellDelegate
        {
            QList<qint64> tags;
            void webView(QWidget *, qint64 tag) override { tags << tag; }
            void cliclkIcon(VLMHomeTypeCell *, qint64 tag) override { tags << tag; }
        } recorder;
        announce.setDelegate(&recorder);
        announce.resize(375, 90);
        announce.show();
        // The control named announceControl2 reports tag 2, and typeButton5 below reports tag 5.
        QTest::mouseClick(announce.findChild<QPushButton *>(QStringLiteral("announceControl2")), Qt::LeftButton);
        VLMHomeTypeCell type;
        type.setDelegate(&recorder);
        type.resize(375, 160);
        type.show();
        QTest::mouseClick(type.findChild<QPushButton *>(QStringLiteral("typeButton5")), Qt::LeftButton);
        QCOMPARE(recorder.tags, (QList<qint64>{2, 5}));

        // At the default 375-wide main screen, view1 keeps the value set. At 320 by 568 the same
        // call yields -1. The size is global, so it is set back to 375 by 667 for later tests.
        type.setView1(8);
        QCOMPARE(type.view1(), 8);
        PhoneWindow::setMainScreenSize({320, 568});
        type.setView1(8);
        QCOMPARE(type.view1(), -1);
        PhoneWindow::setMainScreenSize({375, 667});
    }

    // Builds twelve rows, states 1 and 4 with tags 1 to 6. Under state 4 only tags 4 and 6 still
    // open their screen, so for example state 4, tag 3 expects the activation alert, while state
    // 4, tag 4 expects VLMHRegistViewController.
    void gridGating_data()
    {
        QTest::addColumn<qint64>("state");
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<QString>("opens"); // empty: asks for activation
        QTest::addColumn<QString>("title");
        const QList<QPair<QString, QString>> screens{
            {"VLMHReceviceViewController", "提供帮助"}, {"VLMHOfferViewController", "获取帮助"},
            {"VLMHKnockViewController", "抢单区"},      {"VLMHRegistViewController", "分享栖蓝"},
            {"VLMHSignInViewController", "签到"},       {"VLMHTeamViewController", "我的团队"}};
        for (qint64 state : {1, 4}) {
            for (qint64 tag = 1; tag <= 6; ++tag) {
                const bool gated = state == 4 && tag != 4 && tag != 6;
                QTest::addRow("state %lld, tag %lld", state, tag)
                    << state << tag << (gated ? QString() : screens.at(tag - 1).first)
                    << (gated ? QString() : screens.at(tag - 1).second);
            }
        }
    }
    // The member who is not activated logs in, and the state from the row then replaces whatever
    // the service returned.
    void gridGating()
    {
        QFETCH(qint64, state);
        QFETCH(qint64, tag);
        QFETCH(QString, opens);
        QFETCH(QString, title);
        QVERIFY(MemberSession::logIn(DemoMember::notActivated));
        setSessionState(state);
        QVERIFY(showShell());
        tapGrid(tag);
        if (opens.isEmpty()) {
            // A gated tap pushes nothing and raises the not-activated alert. It shows the code
            // count the local service reports for this member (2) and offers cancel and activate.
            QCOMPARE(homeStack()->viewControllers().size(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 10000);
            QCOMPARE(AlertController::current()->title(), QStringLiteral("您的帐号未激活"));
            QCOMPARE(AlertController::current()->message(), QStringLiteral("当前激活码数量： 2"));
            QCOMPARE(AlertController::current()->actionTitles(), (QStringList{"取消", "激活"}));
            return;
        }
        // An open tap pushes exactly one screen, matched by class name, with the expected title,
        // and the screen hides the tab bar.
        QCOMPARE(homeStack()->viewControllers().size(), 2);
        ViewController *top = homeStack()->topViewController();
        QCOMPARE(classOf(top), opens);
        QCOMPARE(top->title(), title);
        QVERIFY(top->hidesBottomBarWhenPushed());
    }

    // Each row scripts the two requests: the code count (Wallet/findUserJcode) and the activation
    // itself (user/judgeCodeByState), each with a body and an HTTP status. It then names the alert
    // action to tap, the overlay message expected, whether activation is sent and the user state
    // afterwards.
    void activationBranches_data()
    {
        QTest::addColumn<QJsonObject>("countReply");
        QTest::addColumn<int>("countHttp");
        QTest::addColumn<QString>("tap"); // alert button; empty: no alert expected
        QTest::addColumn<QJsonObject>("activateReply");
        QTest::addColumn<int>("activateHttp");
        QTest::addColumn<QString>("info"); // the info overlay; empty: none
        QTest::addColumn<bool>("sends");
        QTest::addColumn<qint64>("stateAfter");
        const QJsonObject twoCodes{{"status", 1}, {"result", 2}};
        const QJsonObject done{{"status", 1}, {"msg", "ok"}};
        // Cancelling sends nothing, shows no overlay and leaves state 4.
        QTest::newRow("cancel") << twoCodes << 200 << "取消" << done << 200 << "" << false << qint64(4);
        // With zero codes, tapping activate shows the no-code message instead of sending the
        // activation.
        QTest::newRow("no code") << QJsonObject{{"status", 1}, {"result", 0}} << 200 << "激活" << done << 200
                                 << "您还没有激活码" << false << qint64(4);
        // A refused count (status 0) and an undelivered one (HTTP 500) raise no alert. The
        // service's message, or the network message, appears directly.
        QTest::newRow("count refused") << QJsonObject{{"status", 0}, {"msg", "用户不存在"}} << 200 << "" << done << 200
                                       << "用户不存在" << false << qint64(4);
        QTest::newRow("count not delivered")
            << QJsonObject{} << 500 << "" << done << 200 << "网络不给力哦" << false << qint64(4);
        // Here the activation is sent but refused or lost, so the state stays 4 and the overlay
        // carries the refusal or the network message.
        QTest::newRow("activation refused")
            << twoCodes << 200 << "激活" << QJsonObject{{"status", 0}, {"msg", "激活失败"}} << 200 << "激活失败" << true
            << qint64(4);
        QTest::newRow("activation not delivered")
            << twoCodes << 200 << "激活" << QJsonObject{} << 500 << "网络不给力哦" << true << qint64(4);
        // Only a successful activation moves the user to state 1.
        QTest::newRow("activated") << twoCodes << 200 << "激活" << done << 200 << "帐号已激活" << true << qint64(1);
    }
    void activationBranches()
    {
        QFETCH(QJsonObject, countReply);
        QFETCH(int, countHttp);
        QFETCH(QString, tap);
        QFETCH(QJsonObject, activateReply);
        QFETCH(int, activateHttp);
        QFETCH(QString, info);
        QFETCH(bool, sends);
        QFETCH(qint64, stateAfter);
        QVERIFY(MemberSession::logIn(DemoMember::notActivated));
        setSessionState(4);
        // Both replies are scripted before the shell exists, so the screen never reaches the
        // service's real handlers.
        QVERIFY(m_service.scriptReply(QStringLiteral("Wallet/findUserJcode"), countReply, countHttp));
        QVERIFY(m_service.scriptReply(QStringLiteral("user/judgeCodeByState"), activateReply, activateHttp));
        QVERIFY(showShell());
        // The HUD history is cleared after the shell loads, so lastStatus reflects only what the
        // grid tap caused.
        ProgressHUD::resetHistory();
        tapGrid(1);
        if (!tap.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 10000);
            QVERIFY(AlertController::current()->triggerAction(tap));
        }
        if (!info.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), info, 10000);
        // Every branch ends with no alert left open, and the spinner shows exactly when the
        // activation request was sent.
        QVERIFY(!AlertController::current());
        QCOMPARE(ScreenDriver::spinnerShown(), sends);
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), stateAfter);
        QCOMPARE(homeStack()->viewControllers().size(), 1); // the member taps again to open it
    }

    // Against the service itself: activation spends a code, and from then on
    // the grid opens its functions, also for a later home tab.
    void activationEndToEnd()
    {
        // Nothing is scripted, so both the count and the activation go to the local service, which
        // reports state 4 for this member at login.
        QVERIFY(MemberSession::logIn(DemoMember::notActivated));
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), 4);
        QVERIFY(showShell());
        tapGrid(3);
        QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 10000);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("激活")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("帐号已激活"), 10000);
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), 1);

        // A new shell reads the saved state 1, so the same tag now opens its screen without an
        // alert.
        showShell();
        tapGrid(3);
        QCOMPARE(classOf(homeStack()->topViewController()), QStringLiteral("VLMHKnockViewController"));
        // The service agrees: a new login brings the activated member.
        QVERIFY(MemberSession::logIn(DemoMember::notActivated));
        QCOMPARE(VLMUserManager::defaultUserManager()->state(), 1);
    }

    // Web tags 1 to 3 open the pages with article ids 12, 11 and 10. Entry 0 taps the second
    // announcement, whose id is 201 from articlesReply.
    void webEntriesAndAnnouncements_data()
    {
        QTest::addColumn<int>("entry"); // web entry tag, or 0 for the second announcement
        QTest::addColumn<qint64>("articleId");
        QTest::addColumn<QString>("title");
        QTest::newRow("商城") << 1 << qint64(12) << "商城";
        QTest::newRow("游戏") << 2 << qint64(11) << "游戏";
        QTest::newRow("捐助通道") << 3 << qint64(10) << "捐助通道";
        QTest::newRow("announcement") << 0 << qint64(201) << "公告详情";
    }
    void webEntriesAndAnnouncements()
    {
        QFETCH(int, entry);
        QFETCH(qint64, articleId);
        QFETCH(QString, title);
        // The web page screen is replaced by a placeholder that keeps its arguments, so the test
        // can read the article id and title that were passed.
        ScreenRegistry::shared()->registerScreen(QStringLiteral("VLMXWebViewController"), [](const QVariantMap &args) {
            auto *page =
                new PlaceholderViewController(args.value("title").toString(), QStringLiteral("VLMXWebViewController"));
            page->setArguments(args);
            return page;
        });
        QVERIFY(MemberSession::logIn(DemoMember::active));
        QVERIFY(m_service.scriptReply(QStringLiteral("artical/selectTopArticle"), articlesReply(3)));
        VLMHomeViewController *screen = showShell();
        // After the data arrives, a further event pass lets the table lay out its cells before
        // they are looked up.
        QTRY_COMPARE_WITH_TIMEOUT(screen->dataArray().size(), 3, 10000);
        QCoreApplication::processEvents();
        if (entry) {
            // Row 2 holds the web-style entries and row 1 the announcements.
            auto *cell = qobject_cast<VLMHomeWebStyleCell *>(screen->tableView()->cellForRow({2, 0}));
            QVERIFY(cell);
            QTest::mouseClick(cell->classifyView()->button(entry), Qt::LeftButton);
        } else {
            auto *cell = qobject_cast<VLMHAdvertisementCell *>(screen->tableView()->cellForRow({1, 0}));
            QVERIFY(cell);
            QTest::mouseClick(cell->rowView(2), Qt::LeftButton);
        }
        auto *page = qobject_cast<PlaceholderViewController *>(homeStack()->topViewController());
        QVERIFY(page);
        QCOMPARE(page->screenClassName(), QStringLiteral("VLMXWebViewController"));
        QCOMPARE(page->arguments().value("articleId").toLongLong(), articleId);
        QCOMPARE(page->title(), title);
        // Registering every screen again puts the real web page screen back for the tests that
        // follow.
        AppScreens::registerAll(); // the real web page screen again
    }

    // An absent, zero or negative stored count shows no badge; a positive one shows its number.
    void badgeOnEveryAppearance_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("badge");
        QTest::newRow("absent") << QVariant() << "";
        QTest::newRow("zero") << QVariant(0) << "";
        QTest::newRow("negative") << QVariant(-2) << "";
        QTest::newRow("seven") << QVariant(7) << "7";
    }
    void badgeOnEveryAppearance()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, badge);
        QVERIFY(MemberSession::logIn(DemoMember::active));
        // The stored count is seeded before the shell, so the first appearance uses it.
        UserDefaults::standard()->setObject(stored, QStringLiteral("newMsgCount"));
        // The count the home tab asks for comes back as 5.
        QVERIFY(m_service.scriptReply(QStringLiteral("message/findNewsCount"), {{"status", 1}, {"result", 5}}));
        QVERIFY(showShell());
        // The badge shows the count stored when the tab appeared. The reply's 5 is stored later,
        // but the badge keeps its old value until the tab appears again.
        QCOMPARE(lastTabBadge(), badge); // the count known when the tab appeared
        QTRY_COMPARE_WITH_TIMEOUT(UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount")), 5, 10000);
        QCOMPARE(lastTabBadge(), badge);
        // The next appearance shows the reply's count.
        shell()->setSelectedIndex(1);
        shell()->setSelectedIndex(0);
        QCOMPARE(lastTabBadge(), QStringLiteral("5"));
    }

    // A kept notification is replayed only when its stored owner is the member now logged in. A
    // foreign or missing owner drops it, and type 9 is never replayed.
    void keptNotification_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("keptFor");
        QTest::addColumn<QString>("answer"); // empty: no alert at all
        // The member logged in is the first one.
        QTest::newRow("same member, read") << qint64(1) << DemoMember::active << "阅读";
        QTest::newRow("same member, ignore") << qint64(2) << DemoMember::active << "忽略";
        QTest::newRow("other member") << qint64(1) << DemoMember::second << "";
        QTest::newRow("kept without its member") << qint64(1) << ""
                                                 << "";
        // A forced logout belongs to the session before this login: never replayed.
        QTest::newRow("type 9, same member") << qint64(9) << DemoMember::active << "";
        QTest::newRow("type 9, other member") << qint64(9) << DemoMember::second << "";
    }
    void keptNotification()
    {
        QFETCH(qint64, type);
        QFETCH(QString, keptFor);
        QFETCH(QString, answer);
        QVERIFY(MemberSession::logIn(DemoMember::active));
        UserDefaults *defaults = UserDefaults::standard();
        // The kept payload carries the alert text under aps, the type and task id 57. The owner
        // key is written only when the row names one.
        defaults->setObject(QVariantMap{{"aps", QVariantMap{{"alert", QStringLiteral("您有新的订单消息")}}},
                                        {"type", type},
                                        {"task_id", 57}},
                            QStringLiteral("userInfo"));
        if (!keptFor.isEmpty())
            defaults->setObject(keptFor, QStringLiteral("userInfoCode"));
        // The count reply is refused, which leaves the seeded 3 as the only count in play.
        defaults->setObject(3, QStringLiteral("newMsgCount"));
        QVERIFY(m_service.scriptReply(QStringLiteral("message/findNewsCount"), {{"status", 0}}));
        // A fixed clock lets Clock::advance decide exactly when the delayed alert fires.
        Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        QVERIFY(showShell());

        if (answer.isEmpty()) {
            // Even after five seconds, no alert appears for a notification that is not replayed.
            Clock::advance(5000);
            QVERIFY(!AlertController::current());
        } else {
            // The alert fires at exactly one second: nothing at 999 ms, then it shows after one
            // more millisecond.
            Clock::advance(999);
            QVERIFY(!AlertController::current());
            Clock::advance(1);
            AlertController *alert = AlertController::current();
            QVERIFY(alert);
            QCOMPARE(alert->title(), QStringLiteral("新消息"));
            QCOMPARE(alert->message(), QStringLiteral("您有新的订单消息"));
            QCOMPARE(alert->actionTitles(), (QStringList{"忽略", "阅读"}));
            QVERIFY(alert->triggerAction(answer));
            // Reading routes task 57 with its type and leaves the count at 3. Ignoring routes
            // nothing, raises the count to 4 and shows that on the badge.
            if (answer == QStringLiteral("阅读")) {
                QCOMPARE(m_routed, (QList<QPair<qint64, qint64>>{{57, type}}));
                QCOMPARE(defaults->integerForKey(QStringLiteral("newMsgCount")), 3);
            } else {
                QVERIFY(m_routed.isEmpty());
                QCOMPARE(defaults->integerForKey(QStringLiteral("newMsgCount")), 4);
                QCOMPARE(lastTabBadge(), QStringLiteral("4"));
            }
        }
        // Shown once or dropped: gone either way, and a later home tab shows nothing.
        QVERIFY(!defaults->containsKey(QStringLiteral("userInfo")));
        QVERIFY(!defaults->containsKey(QStringLiteral("userInfoCode")));
        // Open alerts are closed before another shell is built. Since the kept keys are gone, five
        // seconds later there is still no alert.
        ScreenDriver::closeAlerts();
        showShell();
        Clock::advance(5000);
        QVERIFY(!AlertController::current());
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestHomeTab)
#include "tst_hometab.moc"
