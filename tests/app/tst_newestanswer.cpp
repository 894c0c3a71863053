// A screen that loads again (a push, a pull, reappearing, a list or a
// filter switched back to) while an earlier load is out ends on the newest
// answer: the older one, held in the service until the newer has been drawn,
// changes nothing when it comes, and no refresh control is left spinning.

#include "AppScreens.h"
#include "Clock.h"
#include "KMVRSelectView.h"
#include "KRSTLBillDetailAmountCell.h"
#include "KRSTLBillDetailViewController.h"
#include "LoadingViewController.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "QXNavigationController.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScreenDriver.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "VLMAccountViewController.h"
#include "VLMAMsgViewController.h"
#include "VLMAOfferViewController.h"
#include "VLMAOrderOfferCell.h"
#include "VLMAPayInfoViewController.h"
#include "VLMASystemMsgCell.h"
#include "VLMAWaitOrderCell.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAXPayNormalCell.h"
#include "VLMFBillCell.h"
#include "VLMFBillFilterView.h"
#include "VLMFBillViewController.h"
#include "VLMFinanceStockViewController.h"
#include "VLMFinanceViewController.h"
#include "VLMHCompetitionOrderCell.h"
#include "VLMHKnockViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMHRegistViewController.h"
#include "VLMXInfoCell.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Named apart: the folder's files are compiled together.
namespace newestanswer {

// What starts the second load.
enum class Again {
    Notification, // the push router's reload notification for the screen on top
    Pull,         // the pull-to-refresh header
    Reappearing,  // a screen pushed over it and gone again
    SwitchedBack  // the account tab's list, or the bill list's filter, switched away and back
};

// One data row. answer builds the JSON the screen parses, drawn reads back the text the screen
// shows from it, and newerDrawn is what drawn must return after the newer answer. The three must
// agree, or the case fails even when the ordering works.
struct Case
{
    const char *name;
    const char *screen;
    QVariantMap args;
    // The load that answers twice: older (held) and newer (at once).
    const char *path;
    Again again;
    // Used only by Again::Notification, where it is the name posted to the notification centre.
    const char *notification = nullptr;
    // The service's answer for the older or the newer state.
    QJsonObject (*answer)(bool newer) = nullptr;
    // What the screen draws of that state.
    QString (*drawn)(ViewController *screen) = nullptr;
    // What it draws of the newer state.
    const char *newerDrawn = nullptr;
};

QJsonObject envelope(const QJsonValue &result)
{
    // Wraps a result in the status, msg and result fields that every answer in this file shares.
    return {{"status", 1}, {"msg", ""}, {"result", result}};
}

template <typename Cell>
Cell *cellAt(TableView *table, IndexPath path)
{
    // Scrolls the row into view and processes events so the table has a cell laid out there before
    // it is asked for one. The cast gives null if no cell is there or it is of another class.
    table->scrollToRow(path);
    QCoreApplication::processEvents();
    return qobject_cast<Cell *>(table->cellForRow(path));
}

QString labelText(QLabel *label)
{
    // The placeholder makes a missing label appear as a text mismatch in QCOMPARE instead of a
    // null dereference.
    return label ? label->text() : QStringLiteral("<none>");
}

// The payee's page: paid (confirm receipt offered), then completed (nothing to confirm).
QJsonObject payment(bool newer)
{
    // The order number differs between the two states, so the drawn text shows which answer the
    // screen used last.
    return envelope(QJsonObject{{"giveMoney", QJsonObject{{"orderChildId", 31},
                                                          {"orderNo", newer ? "ZD-NEW" : "ZD-OLD"},
                                                          {"state", newer ? 2 : 1},
                                                          {"startTime", "2026-12-01 08:30:45"},
                                                          {"matchTime", "2026-12-01 09:00:00"},
                                                          {"playTime", "2026-12-01 10:00:00"},
                                                          {"endTime", "2026-12-01 11:00:00"},
                                                          {"money", 2000},
                                                          {"nickName", "华仔"},
                                                          {"ownCode", "100002"},
                                                          {"tcode", "13800000002"}}}});
}

QString paymentDrawn(ViewController *screen)
{
    auto *page = qobject_cast<VLMAPayInfoViewController *>(screen);
    auto *number = cellAt<VLMAXPayNormalCell>(page->tableView(), {0, 0});
    // Scrolls to section 1 so the submit button, in the lower part of the table, is laid out
    // before its visibility is read.
    page->tableView()->scrollToRow({1, 0}, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    QPushButton *button = page->sumbitBtn();
    const bool offered = button && button->isVisible();
    // Joins the number and the button state with a bar. For the newer answer, for example, this
    // gives "ZD-NEW|no button".
    return labelText(number ? number->contentLabel() : nullptr) + QLatin1Char('|')
           + (offered ? button->text() : QStringLiteral("no button"));
}

QJsonObject bill(bool newer)
{
    // Only the state changes, from 0 to 1. The case expects the newer state's text in the amount
    // cell's state label.
    return envelope(QJsonObject{{"billNo", newer ? "ZD-NEW" : "ZD-OLD"},
                                {"money", 12.3},
                                {"symbol", 1},
                                {"state", newer ? 1 : 0},
                                {"type", 1},
                                {"payStyle", 1},
                                {"time", "2026-12-01 08:30:45"}});
}

QString billDrawn(ViewController *screen)
{
    auto *detail = qobject_cast<KRSTLBillDetailViewController *>(screen);
    auto *amount = cellAt<KRSTLBillDetailAmountCell>(detail->tableView(), {0, 0});
    return labelText(amount ? amount->stateLabel() : nullptr);
}

// The older list still offers an order that the newer says is taken.
QJsonObject grabList(bool newer)
{
    // Taken from the current time at each call, so this value is always an hour ahead while the
    // test runs.
    const qint64 deadline = QDateTime::currentSecsSinceEpoch() + 3600;
    QJsonArray rows;
    // The older answer has orders 1 and 2 and the newer one only order 2. The newer list therefore
    // draws one section whose first order number ends in QD2.
    for (const qint64 id : newer ? QList<qint64>{2} : QList<qint64>{1, 2}) {
        rows.append(QJsonObject{{"orderId", id},
                                {"orderNo", QStringLiteral("QD%1").arg(id)},
                                {"money", 3000},
                                {"startTime", "2026-12-14 08:30:45"},
                                {"type", 1},
                                {"userA", 99},
                                {"seconds", deadline}});
    }
    return envelope(QJsonObject{{"list2", rows}});
}

QString grabDrawn(ViewController *screen)
{
    auto *list = qobject_cast<VLMHKnockViewController *>(screen);
    auto *first = cellAt<VLMHCompetitionOrderCell>(list->tableView(), {0, 0});
    // Counts sections, not rows, because that is what this screen's table reports. The older
    // answer would give "2 rows" with QD1 first.
    return QStringLiteral("%1 rows, first %2")
        .arg(list->tableView()->numberOfSections())
        .arg(labelText(first ? first->orderNumber() : nullptr));
}

QJsonObject orderDetail(bool newer)
{
    const QJsonObject child{
        {"orderId", 7},       {"type", 0},          {"orderState", 1},    {"childState", newer ? 2 : 1},
        {"orderChildId", 70}, {"money", 5000},      {"childMoney", 2000}, {"orderNo", "ZD20261201000070"},
        {"nickName", "华仔"}, {"ownCode", "100002"}};
    // Only childState changes, from 1 to 2. The cell's first button text is what tells the two
    // states apart.
    return envelope(QJsonObject{{"chliderMoneySum", 2000}, {"list", QJsonArray{child}}});
}

QString orderDetailDrawn(ViewController *screen)
{
    auto *detail = qobject_cast<VLMAXOrderInfoViewController *>(screen);
    auto *cell = cellAt<VLMAOrderOfferCell>(detail->tableView(), {0, 0});
    return cell ? cell->firstButton()->text() : QStringLiteral("<none>");
}

QJsonObject provideList(bool newer)
{
    // A single order whose number is NO-OLD or NO-NEW, read back from the wait-order cell on the
    // account tab's current list.
    return envelope(QJsonArray{QJsonObject{{"orderId", newer ? 2 : 1},
                                           {"orderNo", newer ? "NO-NEW" : "NO-OLD"},
                                           {"state", 0},
                                           {"type", 0},
                                           {"money", 3000},
                                           {"startTime", "2026-12-01 08:30:45"}}});
}

QString provideListDrawn(ViewController *screen)
{
    auto *tab = qobject_cast<VLMAccountViewController *>(screen);
    // The account tab shows its lists one at a time; with no current list, the result is the
    // placeholder.
    VLMAOfferViewController *list = tab->currentVc();
    auto *cell = list ? cellAt<VLMAWaitOrderCell>(list->tableView(), {0, 0}) : nullptr;
    return labelText(cell ? cell->orderNumberLabel() : nullptr);
}

QJsonObject messages(bool newer)
{
    // The content text is the only field the drawn check reads.
    return envelope(QJsonArray{QJsonObject{{"messageId", newer ? 2 : 1},
                                           {"type", 0},
                                           {"taskId", 0},
                                           {"content", newer ? "新的" : "旧的"},
                                           {"time", "2026-12-14 08:30:45"}}});
}

QString messagesDrawn(ViewController *screen)
{
    auto *list = qobject_cast<VLMAMsgViewController *>(screen);
    auto *cell = cellAt<VLMASystemMsgCell>(list->tableView(), {0, 0});
    return labelText(cell ? cell->contentLabel() : nullptr);
}

// One bill, its amount grown in the newer state.
QJsonObject bills(bool newer)
{
    // Amount 10 becomes 20, which the bill cell draws as +20.00 for the newer answer.
    return envelope(QJsonArray{QJsonObject{{"billId", newer ? 2 : 1},
                                           {"type", 1},
                                           {"payStyle", 4},
                                           {"symbol", 1},
                                           {"money", newer ? 20 : 10},
                                           {"state", 1},
                                           {"time", "2026-12-01 08:30:45"}}});
}

QString billsDrawn(ViewController *screen)
{
    auto *list = qobject_cast<VLMFBillViewController *>(screen);
    auto *cell = cellAt<VLMFBillCell>(list->tableView(), {0, 0});
    return labelText(cell ? cell->amountLabel() : nullptr);
}

// Both kinds of stock in one answer: the coupons' count and the codes'.
QJsonObject stock(bool newer)
{
    // The same count goes into all three count keys, so both the coupon stock (type 0) and the
    // code stock (type 1) show 3 for the older answer and 7 for the newer one.
    const int count = newer ? 7 : 3;
    return envelope(QJsonObject{{"ticketCount", count},
                                {"count", count},
                                {"countSum", count},
                                {"recordList", QJsonArray{}},
                                {"codeList", QJsonArray{}}});
}

QString stockDrawn(ViewController *screen)
{
    auto *list = qobject_cast<VLMFinanceStockViewController *>(screen);
    return labelText(list->stockCountLabel());
}

QJsonObject finance(bool newer)
{
    // Only the wallet balance changes, from 100 to 200. The finance tab's principal label shows it
    // with two decimals.
    return envelope(QJsonObject{
        {"obtainSum", 0},
        {"provideSum", 0},
        {"codeSum", 0},
        {"wallet", QJsonObject{{"balance", newer ? 200 : 100}, {"interest", 0}, {"bonus", 0}, {"ticketCount", 0}}}});
}

QString financeDrawn(ViewController *screen)
{
    return labelText(qobject_cast<VLMFinanceViewController *>(screen)->benjinLabel());
}

// The provide form's limits: the coupons left.
QJsonObject provideLimits(bool newer)
{
    // The limits stay the same and only ticketCount changes, from 1 to 5, which is the figure the
    // count label shows.
    return envelope(QJsonObject{{"flag", false},
                                {"provideMin", 10000},
                                {"provideMax", 30000},
                                {"provideMaxCount", 3},
                                {"userProvideCount", 0},
                                {"ticketCount", newer ? 5 : 1}});
}

QString provideFormDrawn(ViewController *screen)
{
    return labelText(qobject_cast<VLMHReceviceViewController *>(screen)->countLabel());
}

// The invitation's friend number.
QJsonObject shareCode(bool newer)
{
    // Only the invite code changes; the drawn check reads it from row 2 of section 0.
    return envelope(QJsonObject{{"inviteCode", newer ? "200002" : "200001"}, {"share_address", "https://x.invalid/"}});
}

QString inviteDrawn(ViewController *screen)
{
    auto *invite = qobject_cast<VLMHRegistViewController *>(screen);
    auto *row = cellAt<VLMXInfoCell>(invite->tableView(), {0, 2});
    return labelText(row ? row->contentLabel() : nullptr);
}

const QList<Case> &cases()
{
    // Built once and kept static, so the index stored by the _data function selects the same row
    // in the test function. Each name is also that row's name.
    static const QList<Case> all{
        {"payment page, push",
         ScreenName::PaymentPage,
         {{ScreenArg::orderChildId, 31}, {ScreenArg::type, 1}},
         "order/payMoneyPage",
         Again::Notification,
         "kDidReceiveAmountRemoteNotification",
         payment,
         paymentDrawn,
         "ZD-NEW|no button"},
        {"bill detail, push",
         ScreenName::BillDetail,
         {{ScreenArg::billId, 5}},
         "bill/billDetail",
         Again::Notification,
         "kDidReceiveWalletRemoteNotification",
         bill,
         billDrawn,
         "已完成"},
        {"grab list, pull",
         ScreenName::GrabList,
         {},
         "order/selectGainOrder",
         Again::Pull,
         nullptr,
         grabList,
         grabDrawn,
         "1 rows, first 订单编号：QD2"},
        {"order detail, push",
         ScreenName::OrderDetail,
         {{ScreenArg::orderId, 7}, {ScreenArg::type, 0}},
         "order/selectProvideDetailList",
         Again::Notification,
         "kDidReceiveOrderRemoteNotification",
         orderDetail,
         orderDetailDrawn,
         "已完成"},
        {"order detail, reappearing",
         ScreenName::OrderDetail,
         {{ScreenArg::orderId, 7}, {ScreenArg::type, 0}},
         "order/selectProvideDetailList",
         Again::Reappearing,
         nullptr,
         orderDetail,
         orderDetailDrawn,
         "已完成"},
        {"provide list, pull",
         ScreenName::AccountTab,
         {},
         "order/selectProvideList",
         Again::Pull,
         nullptr,
         provideList,
         provideListDrawn,
         "订单编号：NO-NEW"},
        {"provide list, reappearing",
         ScreenName::AccountTab,
         {},
         "order/selectProvideList",
         Again::Reappearing,
         nullptr,
         provideList,
         provideListDrawn,
         "订单编号：NO-NEW"},
        {"provide list, switched back",
         ScreenName::AccountTab,
         {},
         "order/selectProvideList",
         Again::SwitchedBack,
         nullptr,
         provideList,
         provideListDrawn,
         "订单编号：NO-NEW"},
        {"message list, push",
         ScreenName::MessageList,
         {},
         "message/selectByPrimaryKey",
         Again::Notification,
         "kDidReceiveSystemMessageRemoteNotification",
         messages,
         messagesDrawn,
         "内容：新的"},
        {"message list, pull",
         ScreenName::MessageList,
         {},
         "message/selectByPrimaryKey",
         Again::Pull,
         nullptr,
         messages,
         messagesDrawn,
         "内容：新的"},
        {"bill list, pull",
         ScreenName::BillList,
         {{ScreenArg::type, 4}},
         "bill/selectBill",
         Again::Pull,
         nullptr,
         bills,
         billsDrawn,
         "+20.00"},
        {"bill list, filter switched back",
         ScreenName::BillList,
         {{ScreenArg::type, 4}},
         "bill/selectBill",
         Again::SwitchedBack,
         nullptr,
         bills,
         billsDrawn,
         "+20.00"},
        {"coupon stock, pull",
         ScreenName::Stock,
         {{ScreenArg::type, 0}},
         "user/findUserShareTicket",
         Again::Pull,
         nullptr,
         stock,
         stockDrawn,
         "7张"},
        {"coupon stock, reappearing",
         ScreenName::Stock,
         {{ScreenArg::type, 0}},
         "user/findUserShareTicket",
         Again::Reappearing,
         nullptr,
         stock,
         stockDrawn,
         "7张"},
        {"activation-code stock, pull",
         ScreenName::Stock,
         {{ScreenArg::type, 1}},
         "user/findUserShareTicket",
         Again::Pull,
         nullptr,
         stock,
         stockDrawn,
         "7张"},
        {"activation-code stock, reappearing",
         ScreenName::Stock,
         {{ScreenArg::type, 1}},
         "user/findUserShareTicket",
         Again::Reappearing,
         nullptr,
         stock,
         stockDrawn,
         "7张"},
        {"finance tab, reappearing",
         ScreenName::FinanceTab,
         {},
         "Wallet/financePage",
         Again::Reappearing,
         nullptr,
         finance,
         financeDrawn,
         "200.00元"},
        {"provide form, reappearing",
         ScreenName::ProvideForm,
         {},
         "order/judgeFirst",
         Again::Reappearing,
         nullptr,
         provideLimits,
         provideFormDrawn,
         "提供券：5张"},
        {"invitation, reappearing",
         ScreenName::Invite,
         {},
         "user/shareCode",
         Again::Reappearing,
         nullptr,
         shareCode,
         inviteDrawn,
         "200002"},
    };
    return all;
}

// The screen's own pull-to-refresh header (the account tab's is its list's).
RefreshHeader *headerOf(ViewController *screen)
{
    // On the account tab the header belongs to the table of whichever list is current, not to the
    // tab itself.
    if (auto *tab = qobject_cast<VLMAccountViewController *>(screen))
        return tab->currentVc() ? tab->currentVc()->tableView()->refreshHeader() : nullptr;
    auto *loading = qobject_cast<LoadingViewController *>(screen);
    // Screens that are not a LoadingViewController have no header of their own. A null here makes
    // a Pull case fail at its QVERIFY.
    return loading ? loading->refreshHeader() : nullptr;
}

// True if the screen's header or footer is still refreshing. It is the final check that the stale
// answer left no control spinning.
bool spinning(ViewController *screen)
{
    RefreshHeader *header = headerOf(screen);
    auto *loading = qobject_cast<LoadingViewController *>(screen);
    RefreshFooter *footer = loading ? loading->refreshFooter() : nullptr;
    return (header && header->isRefreshing()) || (footer && footer->isRefreshing());
}

} // namespace newestanswer

using newestanswer::Again;

class TestNewestAnswer : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;

private slots:
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        // Registers the screens after the suite setup, so ScreenRegistry can create them by name
        // in each case.
        AppScreens::registerAll();
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }
    // Also clears the window's root, so each case starts from an empty root and not from the
    // previous case's navigation stack.
    void cleanup()
    {
        tearDownTest();
        if (m_phone.window())
            m_phone.window()->setRootViewController(nullptr);
    }

    void newestAnswerShows_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < newestanswer::cases().size(); ++i)
            QTest::newRow(newestanswer::cases().at(i).name) << i;
    }
    void newestAnswerShows()
    {
        QFETCH(int, index);
        const newestanswer::Case &c = newestanswer::cases().at(index);
        const QString path = QString::fromLatin1(c.path);

        // The first load is held in the service with the older state.
        QVERIFY(m_service.holdReply(path, c.answer(false)));
        QPointer<ViewController> screen = ScreenRegistry::shared()->create(c.screen, c.args);
        QVERIFY(screen);
        // m_nav is a QPointer, so it becomes null instead of dangling if the stack is destroyed
        // elsewhere.
        m_nav = new QXNavigationController(screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        // Waits until the screen's first request has actually reached the service and is being
        // held. Only then is the trigger below sure to send a second, separate request.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.heldCount(path), 1, 5000);

        // The second answers at once with the newer state.
        QVERIFY(m_service.scriptReply(path, c.answer(true)));
        switch (c.again) {
        case Again::Notification:
            // Posts with an empty payload. The notification's name alone tells the screen on top
            // to load again.
            NotificationCenter::defaultCenter()->post(QString::fromLatin1(c.notification), {});
            break;
        case Again::Pull: {
            RefreshHeader *header = newestanswer::headerOf(screen);
            QVERIFY(header);
            // Starts the header refreshing directly, as a user's pull would, and this sends the
            // second request.
            header->beginRefreshing();
            break;
        }
        case Again::Reappearing:
            // Pushes and pops without animation. Processing events in between makes the
            // placeholder actually show, so the screen disappears and then appears again.
            m_nav->pushViewController(new PlaceholderViewController(QStringLiteral("上层")), false);
            QCoreApplication::processEvents();
            m_nav->popViewController(false);
            break;
        case Again::SwitchedBack: {
            // The bill list is opened with kind 4. Picking kind 1 and then kind 4 through the
            // filter bar ends on the original filter, and the last pick causes the reload.
            if (auto *bills = qobject_cast<VLMFBillViewController *>(screen.data())) {
                // Principal, then every kind again, each through the filter bar.
                for (const int tag : {1, 4}) {
                    // The right item opens the filter bar, so the test waits until the bar is
                    // hidden again before each opening.
                    QTRY_VERIFY(bills->filterBarState() == VLMFBillViewController::FilterBarState::Hidden);
                    bills->rightItem()->trigger();
                    QTest::mouseClick(bills->filterView()->buttonWithTag(tag), Qt::LeftButton);
                }
                break;
            }
            auto *tab = qobject_cast<VLMAccountViewController *>(screen.data());
            QVERIFY(tab);
            VLMAOfferViewController *provide = tab->currentVc();
            // Keeps the provide list, switches to list 2, then back to list 1. The reload must
            // come from that same controller, so the older and newer answers both go to one list.
            QTest::mouseClick(tab->selectView()->button(2), Qt::LeftButton);
            QTRY_VERIFY(tab->currentVc() != provide);
            QTest::mouseClick(tab->selectView()->button(1), Qt::LeftButton);
            QTRY_VERIFY(tab->currentVc() == provide);
            break;
        }
        }
        const QString newer = QString::fromUtf8(c.newerDrawn);
        // Polls for up to 5000 ms until the newer state is drawn while the older request is still
        // held.
        QTRY_COMPARE_WITH_TIMEOUT(c.drawn(screen), newer, 5000);

        // The older answer comes last and changes nothing.
        QVERIFY(m_service.releaseHeld(path));
        // Checks that the held reply has been answered before the text is compared, so the
        // comparison sees the screen after the stale reply arrived.
        QVERIFY(ScreenDriver::answered(path));
        // The screen must still exist; the QPointer would be null if the late answer had destroyed
        // it.
        QVERIFY(screen);
        // Compared once, without retrying: the stale answer must leave the newer text as it was.
        QCOMPARE(c.drawn(screen), newer);
        // Checks that no pull header or load-more footer is left refreshing once both answers have
        // arrived.
        QVERIFY(!newestanswer::spinning(screen));
    }
};

QTEST_MAIN(TestNewestAnswer)
#include "tst_newestanswer.moc"
