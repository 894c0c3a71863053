/*
 * Drives the grab-order list screen against the local service. Each test builds the screen inside
 * a fresh navigation controller set as the phone window's root. The rows come either from the
 * service's own data or from a reply scripted for order/selectGainOrder. The test then taps,
 * scrolls and moves the test clock, and reads each row's labels and button. Deadlines are built
 * from fixNow, so they sit on the same pinned clock that Clock::advance moves, which lets
 * countdown texts be checked to the second. Every test waits on loaded() before it reads any row.
 */
#include "AlertController.h"
#include "Clock.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "Countdown.h"
#include "QXEmptyCell.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "RefreshHeader.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The grab area against the local service, driven as a member would.
class TestGrabList : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;
    // Guarded pointers: they read null once the screen or the navigation controller is destroyed,
    // instead of dangling.
    QPointer<VLMHKnockViewController> m_screen;

    // The load counts as finished once the mask view exists and has been taken off its superview.
    // While offline, or after a refused load, the mask stays attached, so this stays false.
    bool loaded() const { return m_screen && m_screen->maskView() && !m_screen->maskView()->superview(); }

    VLMHKnockViewController *showGrabList()
    {
        // A new screen and navigation controller on every call, set as the window root.
        // processEvents lets the pending show and layout events run before the caller starts
        // waiting.
        m_screen = new VLMHKnockViewController;
        m_screen->setTitle(QStringLiteral("抢单区"));
        m_nav = new QXNavigationController(m_screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        return m_screen;
    }

    VLMHCompetitionOrderCell *row(int section) const
    {
        // Each bill is a section of one row, so section s holds bill s. The result is null for a
        // row that is not on screen (rowsComingIntoViewShowTheirCountdown relies on that) or for a
        // cell of another type, such as the empty-list cell.
        return qobject_cast<VLMHCompetitionOrderCell *>(m_screen->tableView()->cellForRow({section, 0}));
    }

    static QJsonObject bill(qint64 orderId, qint64 seconds, qint64 userA, int type = 1, double money = 3000)
    {
        // Builds one entry of the list2 array. startTime is fixed text, and the start-date label
        // shows only its first 16 characters.
        QJsonObject o{
            {QStringLiteral("orderId"), orderId}, {QStringLiteral("orderNo"), QStringLiteral("QD%1").arg(orderId)},
            {QStringLiteral("money"), money},     {QStringLiteral("startTime"), QStringLiteral("2026-12-14 08:30:45")},
            {QStringLiteral("type"), type},       {QStringLiteral("userA"), userA}};
        // A seconds value of 0 leaves the key out, giving a row with no deadline.
        // countdownTextsAndButtons expects such a row to be disabled and to read 0:00:00 from the
        // first tick.
        if (seconds != 0)
            o.insert(QStringLiteral("seconds"), seconds);
        return o;
    }

    void scriptList(const QJsonArray &rows, int times = -1)
    {
        // Wraps the rows as a status-1 reply of order/selectGainOrder under result.list2, the
        // shape the view model reads. times goes straight to scriptReply.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/selectGainOrder"),
                                      {{QStringLiteral("status"), 1},
                                       {QStringLiteral("msg"), QStringLiteral("")},
                                       {QStringLiteral("result"), QJsonObject{{QStringLiteral("list2"), rows}}}},
                                      200, times));
    }

    static qint64 fixNow()
    {
        // Pins Clock to the current whole second in UTC and returns it, so a deadline such as now
        // + 59 matches the clock the countdown reads. Clock::advance then moves that time by hand.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
        return now;
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    // A failed set-up fails the test here, before its body runs.
    void init() { QVERIFY(setUpTest()); }
    void cleanup() { tearDownTest(); }

    void liveListAndOwnOrder()
    {
        // Unscripted: the rows are the service's own data. The test therefore checks relations (at
        // least three live deadlines, one order of the member's own) rather than fixed values.
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        VLMHKnockViewModel *vm = m_screen->viewModel();
        QVERIFY(vm->numberOfSection() >= 3);
        QVERIFY(m_screen->allTime()->isRunning());
        // No time is pinned here, so each loaded deadline is compared with the real clock and must
        // lie in the future.
        for (int s = 0; s < vm->numberOfSection(); ++s)
            QVERIFY(vm->billAt(s).seconds > QDateTime::currentSecsSinceEpoch());

        VLMHCompetitionOrderCell *first = row(0);
        QVERIFY(first);
        QVERIFY(m_screen->tableView()->isVisible());
        QVERIFY(first->isVisible());
        // At least four rows fit on the phone screen at once.
        QVERIFY(m_screen->tableView()->visibleCells().size() >= 4);
        const VLMHXRobBill b0 = vm->billAt(0);
        QCOMPARE(first->orderNumber()->text(), QStringLiteral("订单编号：") + b0.orderNo);
        // The scale runs from 0 to the amount in whole yuan, e.g. 3000.0 reads "0/3000".
        QCOMPARE(first->priceLabel()->text(), QStringLiteral("0/%1").arg(b0.money, 0, 'f', 0));
        QCOMPARE(first->recevicePriceLabel()->text(), QStringLiteral("获取金额：%1").arg(b0.money, 0, 'f', 0));
        // The date label drops the seconds: only the first 16 characters of startTime are shown.
        QCOMPARE(first->startTimeLabel()->text(), QStringLiteral("申请日期：") + b0.startTime.left(16));
        QVERIFY(first->robButton()->isEnabled());

        // The member's own order: refused on the spot, nothing sent.
        int own = -1;
        // Keeps the last matching section. The service data must hold at least one order of the
        // logged-in member.
        for (int s = 0; s < vm->numberOfSection(); ++s)
            if (vm->billAt(s).userA == m_userId)
                own = s;
        QVERIFY(own >= 0);
        // Scroll first, because the own order may lie below the screen, where row() returns null.
        m_screen->tableView()->scrollToRow({own, 0});
        QCoreApplication::processEvents();
        QVERIFY(row(own));
        // Clears the HUD history so lastStatus can only come from this tap.
        ProgressHUD::resetHistory();
        QTest::mouseClick(row(own)->robButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("自己的订单，不能抢喔"));
        // No spinner: the refusal is decided on the device, before any request is sent.
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    void grabAnOrder()
    {
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        VLMHKnockViewModel *vm = m_screen->viewModel();
        // The section count before the grab, used for the one-row drop checked after the success.
        const int before = vm->numberOfSection();
        int target = 0;
        // Skips the member's own orders, which would be refused without a request.
        while (vm->billAt(target).userA == m_userId)
            ++target;
        const qint64 orderId = vm->billAt(target).orderId;
        QTest::mouseClick(row(target)->robButton(), Qt::LeftButton);
        // The spinner shows at once, while the grab request is out.
        QVERIFY(ScreenDriver::spinnerShown());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("抢单成功，请在规定时间内完成打款"), 5000);
        // The list is asked again and the order has left it.
        QTRY_COMPARE_WITH_TIMEOUT(vm->numberOfSection(), before - 1, 5000);
        for (int s = 0; s < vm->numberOfSection(); ++s)
            QVERIFY(vm->billAt(s).orderId != orderId);
        QVERIFY(m_screen->allTime()->isRunning());
    }

    void grabRefused()
    {
        const qint64 now = fixNow();
        // One row with userA 99 and a deadline ten minutes after the pinned now, so its button is
        // enabled.
        scriptList({bill(1, now + 600, 99)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(m_service.scriptReply(
            QStringLiteral("order/gainOrder"),
            {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("该订单已被抢走了")}}));
        QTest::mouseClick(row(0)->robButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("该订单已被抢走了"), 5000);
        // A refused grab leaves the single row in place, and the countdown timer keeps running.
        QCOMPARE(m_screen->viewModel()->numberOfSection(), 1);
        QVERIFY(m_screen->allTime()->isRunning());
    }

    // A grab answered with the status of a session the service ended is no
    // grab: the re-login alert, never that answer shown as a success.
    void grabInEndedSession()
    {
        const qint64 now = fixNow();
        scriptList({bill(1, now + 600, 99)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        const QString msg = QStringLiteral("登录已失效，请重新登录");
        // Status -1 is the ended-session answer this test scripts for the grab, with the message
        // the alert must carry.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/gainOrder"),
                                      {{QStringLiteral("status"), -1}, {QStringLiteral("msg"), msg}}, 200, 1));
        ProgressHUD::resetHistory();
        QTest::mouseClick(row(0)->robButton(), Qt::LeftButton);
        QVERIFY(ScreenDriver::reLoginAlertComes(msg));
        // Every HUD entry since the reset is checked: the service's message may appear in the
        // re-login alert only, never as a popup.
        for (const auto &entry : ProgressHUD::history())
            QVERIFY(entry.second != msg);
        QCOMPARE(m_screen->viewModel()->numberOfSection(), 1);
        // Dismissed so the alert does not stay over the next test.
        AlertController::current()->dismiss();
    }

    // While a grab is on its way (the spinner lets taps through) a second tap
    // sends nothing: the one scripted answer is the only one, and no real
    // grab follows it.
    void secondTapWhileGrabbingSendsNothing()
    {
        const qint64 now = fixNow();
        // Two rows, so the third tap below hits a different order from the first two.
        scriptList({bill(1, now + 600, 99), bill(2, now + 600, 99)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(m_service.scriptReply(
            QStringLiteral("order/gainOrder"),
            {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("慢一点")}}, 200, 1, 300));
        ProgressHUD::resetHistory();
        // Three quick taps, twice on row 0 and once on row 1, before the single scripted answer
        // has arrived.
        QTest::mouseClick(row(0)->robButton(), Qt::LeftButton);
        QTest::mouseClick(row(0)->robButton(), Qt::LeftButton);
        QTest::mouseClick(row(1)->robButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("慢一点"), 5000);
        // Counts the Info popups since the reset. Exactly one means only the first tap sent a grab
        // and got an answer.
        int answers = 0;
        for (const auto &entry : ProgressHUD::history())
            answers += entry.first == HUDKind::Info ? 1 : 0;
        QCOMPARE(answers, 1);

        // Once answered, the next tap sends again.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/gainOrder"),
                                      {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("再试")}},
                                      200, 1));
        QTest::mouseClick(row(0)->robButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("再试"), 5000);
    }

    // Every amount of a row reads in whole yuan, rounded as "%.f" rounds.
    void moneyTexts_data()
    {
        // Type 1 rows expect the 获取金额 caption and type 2 rows the 提供金额 one; scale is the
        // "0/amount" text.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("scale");
        QTest::newRow("get, whole") << 1 << 3000.0 << "获取金额：3000"
                                    << "0/3000";
        // 1234.5 lies exactly halfway and rounds to the even 1234, while 1235.5 rounds up to the
        // even 1236.
        QTest::newRow("provide, a half rounds to even") << 2 << 1234.5 << "提供金额：1234"
                                                        << "0/1234";
        QTest::newRow("odd half rounds up") << 2 << 1235.5 << "提供金额：1236"
                                            << "0/1236";
        QTest::newRow("largest order") << 1 << 50000.0 << "获取金额：50000"
                                       << "0/50000";
        QTest::newRow("fraction of a yuan") << 1 << 0.004 << "获取金额：0"
                                            << "0/0";
        // A small negative amount rounds to zero, and the expected text has no minus sign.
        QTest::newRow("negative, rounds to zero") << 1 << -0.4 << "获取金额：0"
                                                  << "0/0";
        // A value above 2^17 with a fraction still reads as the whole 131072. Being over 100000,
        // it also skips the width check below.
        QTest::newRow("above single precision") << 2 << 131072.01 << "提供金额：131072"
                                                << "0/131072";
    }
    void moneyTexts()
    {
        QFETCH(int, type);
        QFETCH(double, money);
        const qint64 now = fixNow();
        scriptList({bill(1, now + 600, 99, type, money)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(row(0));
        QTEST(row(0)->recevicePriceLabel()->text(), "caption");
        QTEST(row(0)->priceLabel()->text(), "scale");
        // Amounts up to the largest order the service takes fit beside the
        // button.
        if (money < 100000) {
            // Each label's size hint must fit its actual width, or the text would be cut beside
            // the button. Only amounts under 100000 are checked.
            for (QLabel *label : {row(0)->recevicePriceLabel(), row(0)->priceLabel()})
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        }
    }

    // Texts and button states of the countdowns, tick by tick.
    void countdownTextsAndButtons()
    {
        const qint64 now = fixNow();
        // Five rows: 59 s to go, 10 s already past, no deadline, 90000 s to go with type 2, and 1
        // s to go.
        scriptList({bill(1, now + 59, 99), bill(2, now - 10, 99), bill(3, 0, 99), bill(4, now + 90000, 99, 2),
                    bill(5, now + 1, 99)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        // At load only rows whose deadline is still ahead are enabled: row 1 (past) and row 2
        // (none) are not.
        const QList<bool> enabledAtLoad{true, false, false, true, true};
        for (int s = 0; s < 5; ++s) {
            QVERIFY2(row(s), qPrintable(QString::number(s)));
            QCOMPARE(row(s)->robButton()->isEnabled(), enabledAtLoad.at(s));
            // Before the first tick every row shows the cell's layout text, not a countdown.
            QCOMPARE(row(s)->timeLabel()->text(), VLMHCompetitionOrderCell::layoutTimeText());
        }
        QCOMPARE(row(3)->recevicePriceLabel()->text(), QStringLiteral("提供金额：3000"));

        Clock::advance(1000);
        // After 1 s, row 0 has 58 s left and rows 1 and 2 read zero. Row 3, still 89999 s away,
        // reads 0:59:59, the most this text shows. Row 4's single second has run out.
        const QStringList firstTick{"0:00:58", "0:00:00", "0:00:00", "0:59:59", "0:00:00"};
        for (int s = 0; s < 5; ++s)
            QCOMPARE(row(s)->timeLabel()->text(), firstTick.at(s));
        QVERIFY(!row(4)->robButton()->isEnabled()); // ran out on screen, without a reload
        QVERIFY(row(0)->robButton()->isEnabled());

        // 58 s in all: row 0 has 1 s left and stays enabled. One more second brings it to zero and
        // disables it.
        Clock::advance(57'000);
        QCOMPARE(row(0)->timeLabel()->text(), QStringLiteral("0:00:01"));
        QVERIFY(row(0)->robButton()->isEnabled());
        Clock::advance(1000);
        QCOMPARE(row(0)->timeLabel()->text(), QStringLiteral("0:00:00"));
        QVERIFY(!row(0)->robButton()->isEnabled());
    }

    // The tick writes only the rows on screen: a row scrolled into view later
    // shows its own countdown at once, not the layout's text nor the one of
    // the order its reused widget showed before, and its button follows it.
    void rowsComingIntoViewShowTheirCountdown()
    {
        const qint64 now = fixNow();
        QJsonArray rows;
        // Rows at index 0 to 18 end 600 + 60·i s after now. Index 19 ends after only 2 s, so it
        // runs out while still below the screen.
        for (int i = 0; i < 20; ++i)
            rows.append(bill(i + 1, now + (i == 19 ? 2 : 600 + 60 * i), 99));
        scriptList(rows);
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(!row(19)); // below the screen
        // 3 s pass while rows 18 and 19 are off screen, so no tick has written their labels.
        Clock::advance(3000);

        m_screen->tableView()->scrollToRow({18, 0});
        QCoreApplication::processEvents();
        QVERIFY(row(18));
        // Row 18's deadline is 600 + 60·18 = 1680 s away. Less the 3 s gone, that leaves 1677 s,
        // read as 0:27:57.
        QCOMPARE(row(18)->timeLabel()->text(), QStringLiteral("0:27:57"));
        QVERIFY(row(18)->robButton()->isEnabled());
        m_screen->tableView()->scrollToRow({19, 0});
        QCoreApplication::processEvents();
        QVERIFY(row(19));
        QCOMPARE(row(19)->timeLabel()->text(), QStringLiteral("0:00:00")); // ran out off screen
        QVERIFY(!row(19)->robButton()->isEnabled());
    }

    // Covered and back: the countdowns go on from their deadlines, without a request.
    void coveredAndBack()
    {
        const qint64 now = fixNow();
        // Deadlines 5 s and one hour ahead.
        scriptList({bill(1, now + 5, 99), bill(2, now + 3600, 99)}, 1);
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        Clock::advance(1000);
        QCOMPARE(row(0)->timeLabel()->text(), QStringLiteral("0:00:04"));

        // Covering the list with another screen stops the shared timer.
        m_nav->pushViewController(new PlaceholderViewController(QStringLiteral("提供详情")), false);
        QCoreApplication::processEvents();
        QVERIFY(!m_screen->allTime()->isRunning());
        // 10 s pass while the list is covered, making 11 s in all with the second before.
        Clock::advance(10'000);

        m_nav->popViewController(false);
        QCoreApplication::processEvents();
        QVERIFY(m_screen->allTime()->isRunning());
        // Back on screen, the rows are recomputed from their deadlines. Row 0 (5 s) has run out,
        // and row 1 shows 3600 − 11 = 3589 s as 0:59:49.
        QCOMPARE(row(0)->timeLabel()->text(), QStringLiteral("0:00:00"));
        QVERIFY(!row(0)->robButton()->isEnabled());
        QCOMPARE(row(1)->timeLabel()->text(), QStringLiteral("0:59:49"));
        // Still the rows of the one scripted reply: nothing was asked again.
        QTest::qWait(100);
        // After a short wait the first row is still QD1, so no reload replaced the rows.
        QCOMPARE(m_screen->viewModel()->billAt(0).orderNo, QStringLiteral("QD1"));
    }

    void emptyList()
    {
        // An empty list2 array.
        scriptList({});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        auto *empty = qobject_cast<QXEmptyCell *>(m_screen->tableView()->cellForRow({0, 0}));
        QVERIFY(empty);
        QCOMPARE(empty->emptyText(), QStringLiteral("暂时没有新的可抢的订单哦"));
        QCOMPARE(empty->emptyMsg(), QStringLiteral("empty_knick"));
        // No rows, so no countdowns: the timer is not started.
        QVERIFY(!m_screen->allTime()->isRunning());
        // The empty cell is exactly as tall as the screen's main bounds.
        QCOMPARE(m_screen->tableView()->rectForRow({0, 0}).height(), qreal(PhoneWindow::mainScreenBounds().height()));
    }

    // A pull, then another reply: the countdowns are those of the second reply.
    void secondLoadReplacesTheCountdowns()
    {
        const qint64 now = fixNow();
        scriptList({bill(1, now + 100, 99), bill(2, now + 200, 99)});
        showGrabList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        Clock::advance(1000);
        // Row 1 ends 200 s after now. After 1 s it has 199 s left, read as 0:03:19.
        QCOMPARE(row(1)->timeLabel()->text(), QStringLiteral("0:03:19"));

        // The next list reply holds only order 7, due 3000 s after the pinned now.
        scriptList({bill(7, now + 3000, 99)});
        // Pulling the header starts the second load.
        m_screen->tableView()->refreshHeader()->beginRefreshing();
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->viewModel()->numberOfSection(), 1, 5000);
        QVERIFY(!m_screen->tableView()->refreshHeader()->isRefreshing());
        // The timer keeps one entry, for the new row; those of the two old rows are gone.
        QCOMPARE(m_screen->allTime()->entries().size(), 1);
        Clock::advance(1000);
        QCOMPARE(row(0)->orderNumber()->text(), QStringLiteral("订单编号：QD7"));
        // Two seconds in all since now: 3000 − 2 = 2998 s reads 0:49:58.
        QCOMPARE(row(0)->timeLabel()->text(), QStringLiteral("0:49:58"));
    }

    void offline()
    {
        // The phone goes offline before the screen is shown, so its first load cannot reach the
        // service.
        QVERIFY(m_phone.goOffline());
        showGrabList();
        // Checked at once, without waiting: the mask is up with the offline_0 image right after
        // showing, whereas a refused load uses offline_1 (see loadRefused).
        QCOMPARE(m_screen->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(m_screen->maskView()->superview());
        // A pull while offline ends its refreshing.
        RefreshHeader *header = m_screen->tableView()->refreshHeader();
        QVERIFY(header);
        header->beginRefreshing();
        QCoreApplication::processEvents();
        QVERIFY(!header->isRefreshing());
    }

    // The list page by page, as the view model asks for more: each page is
    // the next ten of the whole list, and the page after the end is empty.
    void pagesOfTheList()
    {
        // Enough open orders of another member for two pages and a part.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Inserts 25 orders of user 2, QDPAGE1 to QDPAGE25, straight into the service's database.
        // Each gets a deadline of now + 3600 + i, and all are deleted at the end.
        m_service.query(QStringLiteral("INSERT INTO orders (orderNo, user_id, type, state, money, created_at, "
                                       "offer_deadline) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM n WHERE i < 25) SELECT 'QDPAGE' || i, 2, 1, 0, 1000, ?, ? + i FROM n"),
                        {now, now + 3600});
        const auto orderNos = [](const QList<VLMHXRobBill> &rows) {
            QStringList nos;
            for (const VLMHXRobBill &row : rows)
                nos << row.orderNo;
            return nos;
        };
        // Runs one load on the model and waits up to 10 s for a callback. It returns an empty
        // string on success, the failure's message ("failed" when that message is empty), or "no
        // answer" on timeout.
        const auto fetch = [](VLMHKnockViewModel &model, bool more) {
            bool done = false;
            QString failed;
            const auto success = [&done](QXBasicViewModel *) { done = true; };
            const auto failure = [&done, &failed](const QString &msg) {
                done = true;
                failed = msg.isEmpty() ? QStringLiteral("failed") : msg;
            };
            if (more)
                model.fetchMoreDataSuccess(success, failure);
            else
                model.fetchDataSuccess(success, failure);
            return QTest::qWaitFor([&done] { return done; }, 10000) ? failed : QStringLiteral("no answer");
        };
        // One full load gives the reference list that the pages are compared with.
        VLMHKnockViewModel whole;
        QCOMPARE(fetch(whole, false), QString());
        const QStringList all = orderNos(whole.dataArray());
        QVERIFY2(all.size() >= 25, qPrintable(all.join(u' ')));

        VLMHKnockViewModel paged;
        // With exactly 25 rows, shown takes the values 10, 20 and 30. Each page must extend the
        // rows to the first shown numbers of the full list, with mid capping 30 at 25, and noData
        // stays false throughout.
        for (qsizetype shown = 10; shown < all.size() + 10; shown += 10) {
            QCOMPARE(fetch(paged, true), QString());
            QCOMPARE(orderNos(paged.dataArray()), all.mid(0, shown));
            QCOMPARE(paged.noData(), false);
        }
        // One more page past the end adds nothing and sets noData.
        QCOMPARE(fetch(paged, true), QString());
        QVERIFY(paged.noData());
        QCOMPARE(orderNos(paged.dataArray()), all);
        // Removes the inserted rows so later tests see the service's data as before.
        m_service.query(QStringLiteral("DELETE FROM orders WHERE orderNo LIKE 'QDPAGE%'"));
    }

    void loadRefused()
    {
        // The list request is refused with status 0.
        QVERIFY(m_service.scriptReply(QStringLiteral("order/selectGainOrder"),
                                      {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("no")}}));
        showGrabList();
        // A refused load keeps the mask up with the offline_1 image and starts no countdown.
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->maskView()->imageName(), QStringLiteral("offline_1"), 5000);
        QVERIFY(m_screen->maskView()->superview());
        QVERIFY(!m_screen->allTime()->isRunning());
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test. The .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestGrabList)
#include "tst_grablist.moc"
