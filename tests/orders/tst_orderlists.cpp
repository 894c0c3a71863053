/*
 * Qt Test suite that drives the account tab, its three order lists (provide, get and grabbed) and
 * their detail screens through a phone window and a local service that the ScreenSuite base
 * provides. The helpers build a navigation stack holding only the tab, build JSON order rows,
 * script list replies and pin the clock. The tests then check cell kinds, texts, badges,
 * countdowns, overlays and reloads. initTestCase must run first: it sets up the suite and
 * registers the navigation factory and order screens. init and cleanup bracket each test, and
 * cleanup drops the window's root. m_nav and m_tab are the state that the helpers and tests share.
 */
#include "BarButtonItem.h"
#include "Clock.h"
#include "Images.h"
#include "KMVRSelectView.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "BarButtonItemExtension.h"
#include "Countdown.h"
#include "QXEmptyCell.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "QXTabBarController.h"
#include "RefreshHeader.h"
#include "ScreenDriver.h"
#include "ScreenRegistry.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TabBar.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMAccountViewController.h"
#include "VLMAOfferViewController.h"
#include "VLMAOfferViewModel.h"
#include "VLMAProceingOrderCell.h"
#include "VLMAWaitOrderCell.h"
#include "VLMAXKnickCell.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAXOrderInfoViewModel.h"
#include "VLMMaskView.h"
#include "OrderScreens.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The account tab and its three order lists against the local service,
// driven as a member would.
class TestOrderLists : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;
    // A QPointer becomes null once the tab is destroyed, so list() returns nullptr after the
    // window's root is replaced and never a dangling pointer.
    QPointer<VLMAccountViewController> m_tab;

    // Delegates to the view model so each scripted reply uses exactly the path that the list of
    // that type requests; tests use type 0 for provide, 1 for get and 2 for grabbed.
    static QString listPath(int type) { return VLMAOfferViewModel::requestPath(type); }

    // The list that the tab currently shows, or nullptr when no tab is alive; callers such as
    // row() assume it is non-null.
    VLMAOfferViewController *list() const { return m_tab ? m_tab->currentVc() : nullptr; }
    // A list counts as loaded once its mask view exists but hangs under no superview, meaning the
    // loading or error overlay has been taken off. A null list is never loaded.
    bool loaded(VLMAOfferViewController *l) const { return l && l->makView() && !l->makView()->superview(); }
    // Each order is its own section with a single row, so tests index orders by section and always
    // ask for row 0.
    TableViewCell *row(int section) const { return list()->tableView()->cellForRow({section, 0}); }

    // The account tab alone in a navigation stack, showing the list of `tag`.
    VLMAccountViewController *showAccountTab(qint64 tag = 1)
    {
        // tag picks the list that the tab opens on: 1 provide, 2 get, 3 grabbed, which is why
        // tests pass type + 1.
        m_tab = new VLMAccountViewController;
        m_tab->setTitle(QStringLiteral("账户"));
        m_tab->setTag(tag);
        m_nav = new QXNavigationController(m_tab);
        // Replacing the root puts this tab alone in a fresh stack, independent of the tab shell
        // that other tests build.
        m_phone.window()->setRootViewController(m_nav);
        // Lets the tab appear so its list and count requests go out before the caller starts
        // waiting.
        QCoreApplication::processEvents();
        return m_tab;
    }

    // With the defaults, money 3000 and matched 1000 give an in-progress price of "1000/3000".
    // seconds is the countdown's end as an epoch second, so tests pass now + N.
    static QJsonObject order(qint64 id, qint64 state, qint64 type, qint64 seconds = 0, qint64 money = 3000,
                             qint64 matched = 1000)
    {
        QJsonObject o{{"orderId", id},
                      {"orderNo", QStringLiteral("NO%1").arg(id)},
                      {"state", state},
                      {"type", type},
                      {"money", money},
                      {"childerMoneySum", matched},
                      {"startTime", "2026-12-01 08:30:45"}};
        // Only non-waiting orders (state not 0) carry a match time, which the matched cell shows
        // as its generation date.
        if (state != 0)
            o.insert("matchesTime", "2026-12-02 09:15:00");
        // Only rows given a non-zero seconds get the key, so only those can enter the list's
        // countdown.
        if (seconds != 0)
            o.insert("seconds", seconds);
        return o;
    }

    // Wraps rows in a status-1 reply with HTTP 200. times and delayMs go straight to the service;
    // tests use a delay to make an answer land after something else has happened.
    void scriptList(int type, const QJsonArray &rows, int times = -1, int delayMs = 0)
    {
        QVERIFY(
            m_service.scriptReply(listPath(type), {{"status", 1}, {"msg", ""}, {"result", rows}}, 200, times, delayMs));
    }

    // Pins Clock to the current second so countdown texts depend only on Clock::advance. The
    // returned second lets rows set seconds relative to it.
    static qint64 fixNow()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
        return now;
    }

    static QString labelText(TableViewCell *cell, const char *name)
    {
        auto *label = cell ? cell->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }

private slots:
    // The factory makes every stack that a screen opens a QXNavigationController; the order
    // screens must be registered before any tap pushes a detail.
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        ScreenRegistry::shared()->registerNavigationFactory(
            [](ViewController *root) { return new QXNavigationController(root); });
        OrderScreens::registerScreens();
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }

    // After the base teardown, the root is released so the next test starts from an empty window.
    void cleanup()
    {
        tearDownTest();
        if (m_phone.window())
            m_phone.window()->setRootViewController(nullptr);
    }

    // A member's road: the tab shell's second tab, the three lists with the
    // demo data, a switch loading each list, and a matched order's detail.
    void accountTabEndToEnd()
    {
        // Uses the real tab shell; the account tab sits at index 1 inside its own navigation
        // controller.
        auto *shell = new QXTabBarController;
        m_phone.window()->setRootViewController(shell);
        QCoreApplication::processEvents();
        QTest::mouseClick(shell->tabBar()->button(1), Qt::LeftButton);
        auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
        QVERIFY(nav);
        m_tab = qobject_cast<VLMAccountViewController *>(nav->topViewController());
        QVERIFY(m_tab);
        QCOMPARE(m_tab->title(), QStringLiteral("账户"));
        KMVRSelectView *selector = m_tab->selectView();
        QCOMPARE(selector->button(1)->text(), QStringLiteral("我的提供"));
        QCOMPARE(selector->button(2)->text(), QStringLiteral("我的获取"));
        QCOMPARE(selector->button(3)->text(), QStringLiteral("抢单信息"));

        // The demo member's level is 中级 (1); the first list is still the provide list.
        QCOMPARE(VLMUserManager::account()->type, 1);
        // The tab opens on the provide list by default, whatever the member's level.
        VLMAOfferViewController *provide = m_tab->currentVc();
        // The demo data arrives through the service, so the test waits up to five seconds for the
        // overlay to leave.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(provide), 5000);
        QCOMPARE(provide->viewModel()->type(), 0);
        // The demo provide list holds at least four rows, all of type 0 with order numbers
        // starting "TG".
        QVERIFY(provide->viewModel()->count() >= 4);
        for (const VLMAXOrderList &o : provide->viewModel()->dataArray())
            QVERIFY2(o.type == 0 && o.orderNo.startsWith("TG"), qPrintable(o.orderNo));
        // Matched or in progress: two provide and three get orders of the lists'
        // own, two of each from the payment page's children.
        QTRY_COMPARE_WITH_TIMEOUT(selector->offerLabel()->text(), QStringLiteral("4"), 5000);
        // Get badge: three of the list's own orders plus two from the payment page's children,
        // giving 5.
        QTRY_COMPARE_WITH_TIMEOUT(selector->receviceLabel()->text(), QStringLiteral("5"), 5000);
        QVERIFY(!selector->knickLabel()->isHidden());
        // The countdown of the list on screen runs once its rows are in.
        QVERIFY(provide->allTime()->isRunning());

        // Each switch loads the list it shows and stops the one it leaves.
        QTest::mouseClick(selector->button(2), Qt::LeftButton);
        VLMAOfferViewController *get = m_tab->currentVc();
        QVERIFY(get != provide);
        QVERIFY(get->isVisible() && !provide->isVisible());
        // The list sits under the selector, like the first one.
        QCOMPARE(get->geometry(), provide->geometry());
        // QRect::bottom() is top + height - 1, so the list starting one pixel below it means it
        // sits directly under the selector.
        QCOMPARE(get->geometry().top(), selector->geometry().bottom() + 1);
        // Leaving a list stops its countdown.
        QVERIFY(!provide->allTime()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(get), 5000);
        QCOMPARE(get->viewModel()->type(), 1);
        for (const VLMAXOrderList &o : get->viewModel()->dataArray())
            QCOMPARE(o.type, 1);
        QTest::mouseClick(selector->button(3), Qt::LeftButton);
        VLMAOfferViewController *grabbed = m_tab->currentVc();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(grabbed), 5000);
        QCOMPARE(grabbed->viewModel()->type(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(selector->knickLabel()->text(), QStringLiteral("1"), 5000);

        // Back to the provide list: it asks again (the scripted rows show).
        scriptList(0, {order(91, 1, 0, QDateTime::currentSecsSinceEpoch() + 600)});
        // Coming back triggers a new request, which the scripted reply now answers instead of the
        // demo data.
        QTest::mouseClick(selector->button(1), Qt::LeftButton);
        QCOMPARE(m_tab->currentVc(), provide);
        QTRY_COMPARE_WITH_TIMEOUT(provide->viewModel()->count(), 1, 5000);
        QCOMPARE(labelText(provide->tableView()->cellForRow({0, 0}), "orderNumberLabel"),
                 QStringLiteral("订单编号：NO91"));
        // Drops the script so the following loads get the demo rows again.
        m_service.clearScriptedReplies();

        // A matched demo order opens its detail under the list's title.
        QTest::mouseClick(selector->button(2), Qt::LeftButton);
        QTest::mouseClick(selector->button(1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(provide->viewModel()->count() >= 4, 5000);
        // The loop keeps overwriting, so matched ends as the last matched row with money 5000, or
        // stays -1 if none exists.
        int matched = -1;
        for (int s = 0; s < provide->viewModel()->count(); ++s)
            if (provide->viewModel()->stateForCell(s) == 1 && provide->viewModel()->orderAt(s).money == 5000)
                matched = s;
        QVERIFY(matched >= 0);
        // Brings the row into view before tapping it.
        provide->tableView()->scrollToRow({matched, 0});
        provide->tableView()->tapRow({matched, 0});
        auto *detail = qobject_cast<VLMAXOrderInfoViewController *>(nav->topViewController());
        QVERIFY(detail);
        // The detail takes its title from the list's type, here provide.
        QCOMPARE(detail->title(), QStringLiteral("提供详情"));
        QCOMPARE(detail->viewModel()->info().orderId, provide->viewModel()->orderAt(matched).orderId);
        QTRY_COMPARE_WITH_TIMEOUT(detail->viewModel()->count(), 1, 5000);
        // The detail's price shows the matched amount over the total, 5000 of 5000.
        QCOMPARE(detail->priceLabel()->text(), QStringLiteral("5000/5000"));

        // The tab's own back action takes its whole stack back to the tab.
        detail->gotoPayInfoView(0);
        QCOMPARE(nav->viewControllers().size(), 3);
        // The tab's custom back action pops the whole stack back to the tab itself, not just one
        // level.
        m_tab->customBackAction();
        QTRY_COMPARE(nav->topViewController(), m_tab.data());
        QCOMPARE(nav->viewControllers().size(), 1);
    }

    // Rows by list and state: the cell kind, its height and texts, and which
    // rows the badge counts.
    void rowsByListAndState_data()
    {
        // type is the list under test and also selects the scripted path; the string columns are
        // the expected label texts for its rows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("inProgressState");
        QTest::addColumn<QString>("inProgressPrice");
        QTest::addColumn<QString>("completedState");
        QTest::addColumn<QString>("completedPrice");
        QTest::addColumn<QString>("waitingPrice");
        QTest::newRow("provide") << 0 << "进行中"
                                 << "提供金额：1000/3000"
                                 << "已完成"
                                 << "提供金额：3000"
                                 << "提供金额：3000";
        QTest::newRow("get") << 1 << "进行中"
                             << "获取金额：1000/3000"
                             << "已完成"
                             << "获取金额：3000"
                             << "获取金额：3000";
        // The grabbed list writes no state text; its rows carry a grab's type.
        QTest::newRow("grabbed") << 2 << ""
                                 << "提供金额：3000"
                                 << ""
                                 << "提供金额：3000"
                                 << "提供金额：3000";
    }
    void rowsByListAndState()
    {
        QFETCH(int, type);
        QFETCH(QString, inProgressState);
        QFETCH(QString, inProgressPrice);
        QFETCH(QString, completedState);
        QFETCH(QString, completedPrice);
        QFETCH(QString, waitingPrice);
        const qint64 now = fixNow();
        // Five rows with states 0, 1, 5, 3 and 2 in order. Only order 2 (state 1) has a countdown,
        // ending 59 seconds after the pinned now.
        scriptList(type, {order(1, 0, type), order(2, 1, type, now + 59), order(3, 5, type), order(4, 3, type),
                          order(5, 2, type)});
        // Only the list writes the badges here (a refused count leaves them).
        QVERIFY(m_service.scriptReply("order/findOrderCount", {{"status", 0}, {"msg", ""}}));
        // tag = type + 1 opens the tab directly on the list under test.
        showAccountTab(type + 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list()), 5000);
        TableView *table = list()->tableView();
        // A waiting row (state 0) is 80 high; every other state is 111.
        const QList<qreal> heights{80, 111, 111, 111, 111};
        for (int s = 0; s < 5; ++s)
            QCOMPARE(table->rectForRow({s, 0}).height(), heights.at(s));
        // State 0 gives the waiting cell, state 1 the in-progress cell with a timer, and states 5
        // and 3 the grabbed-style cell.
        QVERIFY(qobject_cast<VLMAWaitOrderCell *>(row(0)));
        QVERIFY(qobject_cast<VLMAProceingOrderCell *>(row(1)));
        QVERIFY(qobject_cast<VLMAXKnickCell *>(row(2)));
        QVERIFY(qobject_cast<VLMAXKnickCell *>(row(3)));

        QCOMPARE(labelText(row(0), "orderNumberLabel"), QStringLiteral("订单编号：NO1"));
        // Dates are shown to the minute, so the 45 seconds of the start time are dropped.
        QCOMPARE(labelText(row(0), "startTimeLabel"), QStringLiteral("申请日期：2026-12-01 08:30"));
        QCOMPARE(labelText(row(0), "priceLabel"), waitingPrice);
        QCOMPARE(labelText(row(1), "priceLabel"), QStringLiteral("1000/3000"));
        QCOMPARE(labelText(row(1), "endTimeLabel"), QStringLiteral("生成日期：2026-12-02 09:15"));
        // Before the first tick, the timer label keeps the text that the cell sets at layout.
        QCOMPARE(labelText(row(1), "timerLabel"), VLMAProceingOrderCell::layoutTimeText());
        QCOMPARE(labelText(row(2), "stateLabel"), inProgressState);
        QCOMPARE(labelText(row(2), "priceLabel"), inProgressPrice);
        QCOMPARE(labelText(row(3), "stateLabel"), completedState);
        QCOMPARE(labelText(row(3), "priceLabel"), completedPrice);
        // The grabbed list writes no state text, so there is no colour to check.
        if (type != 2) {
            // As drawn inside the table, not as the palette holds it.
            const QColor inProgress = ScreenDriver::drawnTextColour(row(2)->findChild<QLabel *>("stateLabel"));
            const QColor completed = ScreenDriver::drawnTextColour(row(3)->findChild<QLabel *>("stateLabel"));
            // Colours are compared with a tolerance because they are sampled from the rendered
            // table.
            QVERIFY2(ScreenDriver::near(inProgress, QColor(255, 1, 1)), qPrintable(inProgress.name()));
            QVERIFY2(ScreenDriver::near(completed, QColor(255, 81, 1)), qPrintable(completed.name()));
        }

        // States 1 and 5 count for the badge.
        const QLabel *badge = type == 0   ? m_tab->selectView()->offerLabel()
                              : type == 1 ? m_tab->selectView()->receviceLabel()
                                          : m_tab->selectView()->knickLabel();
        // Of the five rows, only order 2 (state 1) and order 3 (state 5) count, giving 2.
        QCOMPARE(badge->text(), QStringLiteral("2"));

        // The countdown runs on the matched row only, one second less per tick.
        QCOMPARE(list()->allTime()->entries().size(), 1);
        Clock::advance(1000);
        // One second after the pinned now, 59 seconds remain minus one tick, which shows as
        // 0:00:58.
        QCOMPARE(labelText(row(1), "timerLabel"), QStringLiteral("0:00:58"));

        // A waiting row opens nothing; a grabbed order opens with its own type.
        table->tapRow({0, 0});
        QCOMPARE(m_nav->topViewController(), m_tab.data());
        // Section 2 is order 3 (state 5), which opens the detail.
        table->tapRow({2, 0});
        auto *detail = qobject_cast<VLMAXOrderInfoViewController *>(m_nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->viewModel()->info().orderId, 3);
        QCOMPARE(detail->viewModel()->info().type, type);
        // The detail title is indexed by type: 0 provide, 1 get, 2 grabbed.
        QCOMPARE(detail->title(), QStringList({"提供详情", "获取详情", "抢单详情"}).at(type));

        // Back from the detail, the list asks again.
        scriptList(type, {order(8, 0, type)});
        // Popping without animation makes the list reappear, which reloads it from the new script.
        m_nav->popViewController(false);
        QTRY_COMPARE_WITH_TIMEOUT(list()->viewModel()->count(), 1, 5000);
        // The new single row is waiting and has no seconds, so the countdown has nothing to run.
        QVERIFY(!list()->allTime()->isRunning());
    }

    void emptyLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("text");
        QTest::newRow("provide") << 0 << "empty_offer"
                                 << "你还没有提供，赶紧去提供吧";
        QTest::newRow("get") << 1 << "empty_recevice"
                             << "你还没有获取帮助，赶紧去获取吧";
        QTest::newRow("grabbed") << 2 << "empty_knick"
                                 << "你还没有抢到订单，赶紧去抢单吧";
    }
    void emptyLists()
    {
        QFETCH(int, type);
        QFETCH(QString, image);
        QFETCH(QString, text);
        // An empty result array is a successful load with no rows.
        scriptList(type, {});
        showAccountTab(type + 1);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list()), 5000);
        // With no rows, the list shows a single empty cell as section 0, whose picture and text
        // depend on the list type.
        auto *empty = qobject_cast<QXEmptyCell *>(row(0));
        QVERIFY(empty);
        QCOMPARE(empty->emptyMsg(), image);
        QCOMPARE(empty->emptyText(), text);
        QVERIFY(empty->button()->isHidden());
        // The empty cell fills the whole table height.
        QCOMPARE(list()->tableView()->rectForRow({0, 0}).height(), qreal(list()->tableView()->height()));
        QVERIFY(!list()->allTime()->isRunning());
    }

    // The counts reply: 0 hides a badge, more than 99 shows 99, a count sent
    // as text counts; a refusal shows its message and leaves the badges.
    void countBadges_data()
    {
        // reply is fed straight to the tab; texts and hidden give the expected provide, get and
        // grabbed badge states in that order.
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("hidden");
        // proCount 0 still writes "0" but hides the badge, 120 is capped at "99", and the string
        // "7" is read as the number 7.
        QTest::newRow("zero, many, text")
            << QJsonObject{{"status", 1}, {"result", QJsonObject{{"proCount", 0}, {"getCount", 120}, {"qCount", "7"}}}}
            << QStringList{"0", "99", "7"} << QList<bool>{true, false, false};
        // A status-0 reply leaves the preset values of 4 visible.
        QTest::newRow("refused") << QJsonObject{{"status", 0}, {"msg", "用户不存在"}} << QStringList{"4", "4", "4"}
                                 << QList<bool>{false, false, false};
    }
    void countBadges()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, hidden);
        showAccountTab();
        KMVRSelectView *selector = m_tab->selectView();
        // Presets every badge to 4 so the test can tell whether the reply overwrote it.
        selector->setOfferNum(4);
        selector->setReceviceNum(4);
        selector->setKnickNum(4);
        // applyCountReply reports true exactly when the reply's status is non-zero.
        QCOMPARE(m_tab->applyCountReply(reply), reply.value("status").toInt() != 0);
        const QList<QLabel *> labels{selector->offerLabel(), selector->receviceLabel(), selector->knickLabel()};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(labels.at(i)->text(), texts.at(i));
            QCOMPARE(labels.at(i)->isHidden(), hidden.at(i));
        }
    }

    void countsRefusedShowTheirMessage()
    {
        // A refused count whose message should reach the progress HUD.
        QVERIFY(m_service.scriptReply("order/findOrderCount", {{"status", 0}, {"msg", "统计暂不可用"}}));
        scriptList(0, {}, -1, 300); // the list's own load comes later and leaves the message
        showAccountTab();
        // Checks the HUD history, not its current state, so a later HUD call cannot hide the fact
        // that the message was shown.
        QTRY_VERIFY_WITH_TIMEOUT(ProgressHUD::history().contains({HUDKind::Info, QStringLiteral("统计暂不可用")}),
                                 5000);
    }

    // The message button follows the unread count known when the tab appears,
    // and opens the message list.
    void messageButton_data()
    {
        // unread is the stored count; image and badge are the expected button picture and tab-bar
        // badge text.
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << "archive_msg_btn_li"
                              << "";
        QTest::newRow("three") << 3 << "msg_new"
                               << "3";
    }
    void messageButton()
    {
        QFETCH(int, unread);
        QFETCH(QString, image);
        QFETCH(QString, badge);
        // The unread count is stored before the tab is built; it is the value the tab reads as it
        // appears.
        UserDefaults::standard()->setInteger(unread, "newMsgCount");
        // The news count request is answered with status 0, so the test checks the stored count.
        QVERIFY(m_service.scriptReply("message/findNewsCount", {{"status", 0}, {"msg", ""}}));
        auto *shell = new QXTabBarController;
        m_phone.window()->setRootViewController(shell);
        shell->setSelectedIndex(1);
        QCoreApplication::processEvents();
        auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
        auto *tab = qobject_cast<VLMAccountViewController *>(nav->topViewController());
        QVERIFY(tab);
        BarButtonItem *item = tab->navigationItem()->rightBarButtonItem();
        QVERIFY(item);
        auto *button = qobject_cast<ImageButton *>(item->customView());
        QVERIFY(button);
        QCOMPARE(button->image(), Images::named(image));
        // Index 3 of the tab bar carries the unread badge, which is empty for zero.
        QCOMPARE(shell->tabBar()->badgeText(3), badge);
        // Triggering the item pushes a placeholder screen for the message list.
        item->trigger();
        auto *messages = qobject_cast<PlaceholderViewController *>(nav->topViewController());
        QVERIFY(messages);
        QCOMPARE(messages->screenClassName(), QLatin1String(ScreenName::MessageList));
    }

    // A reply that lands after the list was switched away keeps the
    // countdown still; back on screen the list loads again and only its
    // answer starts the countdown anew. A pull stops it while it loads.
    void timerStandsWhileTheListLoads()
    {
        const qint64 now = fixNow();
        // The provide reply is delayed by 400 ms so that it lands after the switch to the get
        // list.
        scriptList(0, {order(1, 1, 0, now + 600)}, -1, 400);
        scriptList(1, {});
        showAccountTab();
        VLMAOfferViewController *provide = list();
        QTest::mouseClick(m_tab->selectView()->button(2), Qt::LeftButton);
        // The delayed rows arrive while provide is off screen: the countdown holds their entry but
        // does not run.
        QTRY_COMPARE_WITH_TIMEOUT(provide->viewModel()->count(), 1, 5000);
        QCOMPARE(provide->allTime()->entries().size(), 1);
        QVERIFY(!provide->allTime()->isRunning());

        // Returning starts a new load; the countdown stays stopped until that load's answer
        // arrives.
        QTest::mouseClick(m_tab->selectView()->button(1), Qt::LeftButton);
        QVERIFY(!provide->allTime()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(provide->allTime()->isRunning(), 5000);

        // A pull stops the countdown again until the pulled rows are in, and the header then ends
        // its refresh.
        provide->tableView()->refreshHeader()->beginRefreshing();
        QCoreApplication::processEvents();
        QVERIFY(!provide->allTime()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(provide->allTime()->isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!provide->tableView()->refreshHeader()->isRefreshing(), 5000);
    }

    // A pull while the list's load is out: that load's rows are older than
    // the member's ask, so the pull's rows are shown, also after the older
    // answer came.
    void aPullDuringALoadGetsTheNewestRows()
    {
        // Holds the first load's reply so it stays outstanding while the pull happens.
        QVERIFY(m_service.holdReply(listPath(0), {{"status", 1}, {"msg", ""}, {"result", QJsonArray{order(1, 0, 0)}}}));
        showAccountTab();
        // One held request means the tab's first load has gone out.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(listPath(0)), 1, 5000);
        // The pull is answered at once with two rows.
        scriptList(0, {order(1, 0, 0), order(2, 0, 0)});
        RefreshHeader *header = list()->tableView()->refreshHeader();
        QVERIFY(header);
        // With the first load still held, the overlay is still up.
        QVERIFY(!loaded(list()));
        header->beginRefreshing();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list()), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(list()->viewModel()->count(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!header->isRefreshing(), 5000);
        // Releasing the older answer afterwards must not replace the two pulled rows with its
        // single row.
        QVERIFY(m_service.releaseHeld(listPath(0)));
        QVERIFY(ScreenDriver::answered(listPath(0)));
        QCOMPARE(list()->viewModel()->count(), 2);
    }

    void offlinePullEndsAndLoadFailures()
    {
        scriptList(0, {order(1, 0, 0)});
        showAccountTab();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list()), 5000);
        RefreshHeader *header = list()->tableView()->refreshHeader();
        QVERIFY(header);

        // Offline, a pull ends at once, with only one event pass.
        QVERIFY(m_phone.goOffline());
        header->beginRefreshing();
        QCoreApplication::processEvents();
        QVERIFY(!header->isRefreshing());
        QCOMPARE(list()->viewModel()->count(), 1); // the rows stay

        // A refused reload after a first success leaves the rows and ends the pull.
        QVERIFY(m_phone.goOnline());
        // Back online, the server refuses the reload; the rows from the first success must survive
        // it.
        QVERIFY(m_service.scriptReply(listPath(0), {{"status", 0}, {"msg", "no"}}));
        header->beginRefreshing();
        QTRY_VERIFY_WITH_TIMEOUT(!header->isRefreshing(), 5000);
        QCOMPARE(list()->viewModel()->count(), 1);
        // After a first success, a failure brings back no overlay.
        QVERIFY(!list()->makView()->superview());
    }

    // Before a first success each list shows the code-built overlay: its
    // picture, the text of the error and the reload button, which loads again.
    void firstLoadOfflineOrRefused_data()
    {
        // tag opens the list; offline chooses between no network and a refused reply; maskImage
        // and text are the expected overlay picture and message.
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("maskImage");
        QTest::addColumn<QString>("text");
        const QString noNetwork = QStringLiteral("网络异常，请重新加载");
        const QString failed = QStringLiteral("服务器开了点小差，请重新加载");
        QTest::newRow("provide, offline") << 1 << true << "offline_0" << noNetwork;
        QTest::newRow("provide, refused") << 1 << false << "offline_1" << failed;
        QTest::newRow("get, offline") << 2 << true << "offline_0" << noNetwork;
        QTest::newRow("get, refused") << 2 << false << "offline_1" << failed;
        QTest::newRow("grabbed, offline") << 3 << true << "offline_0" << noNetwork;
        QTest::newRow("grabbed, refused") << 3 << false << "offline_1" << failed;
    }
    void firstLoadOfflineOrRefused()
    {
        QFETCH(int, tag);
        QFETCH(bool, offline);
        QFETCH(QString, maskImage);
        QFETCH(QString, text);
        // Lists are tagged from 1, but their types count from 0.
        const int type = tag - 1;
        if (offline)
            QVERIFY(m_phone.goOffline());
        else
            QVERIFY(m_service.scriptReply(listPath(type), {{"status", 0}, {"msg", "no"}}));
        showAccountTab(tag);
        QCOMPARE(list()->viewModel()->type(), type);
        VLMMaskView *mask = list()->makView();
        QVERIFY(mask);
        QTRY_COMPARE_WITH_TIMEOUT(mask->imageName(), maskImage, 5000);
        QVERIFY(mask->superview() && mask->isVisible());
        QVERIFY(mask->titleLab() && mask->titleLab()->isVisible());
        QCOMPARE(mask->titleLab()->text(), text);
        QVERIFY(mask->loadMoreButton() && mask->loadMoreButton()->isVisible());
        QCOMPARE(mask->loadMoreButton()->text(), QStringLiteral("重新连接"));
        // The error overlay shows no spinner.
        QVERIFY(!mask->activityIndicatorView());
        QVERIFY(!list()->allTime()->isRunning());

        // The reload button asks again; this time the rows come.
        QVERIFY(m_phone.goOnline());
        // Clears the refusal so it cannot answer the reload.
        m_service.clearScriptedReplies();
        scriptList(type, {order(5, 0, type)});
        // The overlay's reload button asks again, and the scripted row then takes the overlay
        // away.
        QTest::mouseClick(mask->loadMoreButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(list()), 5000);
        QCOMPARE(list()->viewModel()->count(), 1);
    }

    // The status overlay another screen showed: an offline start of the
    // grabbed list leaves it, the other lists take it away; leaving any list
    // takes it away.
    void statusOverlayAtAnOfflineStartAndOnLeaving_data()
    {
        // keptAtStart is true only for the grabbed list, whose offline start leaves a HUD that was
        // already showing.
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("keptAtStart");
        QTest::newRow("provide") << 1 << false;
        QTest::newRow("get") << 2 << false;
        QTest::newRow("grabbed") << 3 << true;
    }
    void statusOverlayAtAnOfflineStartAndOnLeaving()
    {
        QFETCH(int, tag);
        QFETCH(bool, keptAtStart);
        QVERIFY(m_phone.goOffline());
        // A HUD shown before the tab appears stands in for the one another screen left up.
        ProgressHUD::showInfoWithStatus(QStringLiteral("抢单成功"));
        QVERIFY(ProgressHUD::isVisible());
        showAccountTab(tag);
        QTRY_COMPARE_WITH_TIMEOUT(list()->makView()->imageName(), QStringLiteral("offline_0"), 5000);
        QCOMPARE(ProgressHUD::isVisible(), keptAtStart);

        // The HUD is shown again so the check on leaving does not depend on the start.
        ProgressHUD::showInfoWithStatus(QStringLiteral("抢单成功"));
        auto *other = new PlaceholderViewController(QStringLiteral("other"));
        // Pushing another screen leaves the list, which takes the HUD away whatever the list type.
        m_nav->pushViewController(other, false);
        QCoreApplication::processEvents();
        QVERIFY(!ProgressHUD::isVisible());
    }
};

// QTEST_MAIN provides main(); the moc include is needed because this Q_OBJECT class is declared in
// the .cpp file.
QTEST_MAIN(TestOrderLists)
#include "tst_orderlists.moc"
