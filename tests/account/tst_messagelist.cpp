// The message list against the local service, driven as a member would:
// pages of six to the end, the read marks, the detail buttons, the delete
// after a long press (by the message pressed, whatever moved meanwhile), the
// back action with and without the "push" mark, and offline loads.

#include "AlertController.h"
#include "BarButtonItem.h"
#include "Clock.h"
#include "NavigationItem.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ProgressHUD.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMAMsgViewController.h"
#include "VLMAMsgViewModel.h"
#include "VLMASystemMsgCell.h"
#include "VLMASystemMsgCellHeaderView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Builds one message row with the fields the list reads. The content is "消息" followed by the id,
// and the time defaults to a full 19-character stamp.
QJsonObject message(qint64 id, int type, qint64 taskId = 0, const QString &time = QStringLiteral("2026-12-14 08:30:45"))
{
    return {{"messageId", id},
            {"type", type},
            {"taskId", taskId},
            {"content", QStringLiteral("消息%1").arg(id)},
            {"time", time}};
}

// Wraps rows in a successful reply: status 1, an empty msg and the rows under "result".
QJsonObject page(const QJsonArray &rows)
{
    return {{"status", 1}, {"msg", ""}, {"result", rows}};
}

// One type-1 message per id from from to to, inclusive and ascending; ids(1, 5) gives five rows,
// and from > to gives an empty array.
QJsonArray ids(qint64 from, qint64 to)
{
    QJsonArray rows;
    for (qint64 id = from; id <= to; ++id)
        rows.append(message(id, 1));
    return rows;
}
} // namespace

class TestMessageList : public ScreenSuite
{
    Q_OBJECT

    QPointer<QXNavigationController> m_nav;
    // QPointers, so the helpers and tests read null once the root is replaced and these
    // controllers are gone.
    QPointer<VLMAMsgViewController> m_screen;

    // The list counts as loaded once its mask view exists and has been taken off its superview; a
    // null screen or a missing mask counts as not loaded.
    bool loaded() const { return m_screen && m_screen->maskView() && !m_screen->maskView()->superview(); }
    // An empty model counts as zero sections whatever numberOfSections reports; each message fills
    // one section.
    int sections() const
    {
        return m_screen->viewModel()->isEmptyData() ? 0 : m_screen->viewModel()->numberOfSections();
    }

    // Makes a new list under a new navigation controller the window's root and runs events once;
    // callers wait for the load itself through loaded().
    VLMAMsgViewController *showList()
    {
        m_screen = new VLMAMsgViewController;
        m_nav = new QXNavigationController(m_screen);
        m_phone.window()->setRootViewController(m_nav);
        QCoreApplication::processEvents();
        return m_screen;
    }

    // Scrolls to the section first so its cell exists, runs events for layout, then casts; the
    // result is null if the cell is missing or of another kind.
    VLMASystemMsgCell *row(int section) const
    {
        m_screen->tableView()->scrollToRow({section, 0});
        QCoreApplication::processEvents();
        return qobject_cast<VLMASystemMsgCell *>(m_screen->tableView()->cellForRow({section, 0}));
    }

    // Opens the service's SQLite file under the connection name "peek", binds the values by
    // position, and returns the first column of the first row, or -1 when opening, running or
    // reading fails.
    qint64 serviceCount(const QString &sql, const QVariantList &values)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(m_service.databasePath());
        qint64 count = -1;
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant &v : values)
                query.addBindValue(v);
            if (query.exec() && query.next())
                count = query.value(0).toLongLong();
        }
        // The handle must be released before removeDatabase, which otherwise warns that the
        // connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("peek");
        return count;
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    void init()
    {
        QVERIFY(setUpTest());
        // The "push" mark read by the back action is cleared, so each test starts without it.
        UserDefaults::standard()->removeObjectForKey(QStringLiteral("push"));
    }

    void cleanup() { tearDownTest(); }

    void pagesToTheEndAndMarksRead()
    {
        // A non-zero unread count before opening lets the test see the list set it to 0 and set
        // KhasViewedMsg.
        UserDefaults::standard()->setObject(5, QStringLiteral("newMsgCount"));
        showList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
        QCOMPARE(m_screen->title(), QStringLiteral("消息"));
        // The first page holds six messages.
        QCOMPARE(sections(), 6);
        QCOMPARE(UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount")), 0);
        QCOMPARE(UserDefaults::standard()->integerForKey(QStringLiteral("KhasViewedMsg")), 1);
        RefreshFooter *footer = m_screen->tableView()->refreshFooter();
        QVERIFY(footer && !footer->isHidden());

        // Newest first, each under its time.
        VLMASystemMsgCell *top = row(0);
        QVERIFY(top);
        // On the seeded service the newest message is a wallet one, and its text starts with the
        // "内容：" prefix.
        QCOMPARE(top->msgTypeLabel()->text(), QStringLiteral("钱包消息"));
        QVERIFY(top->contentLabel()->text().startsWith(QStringLiteral("内容：")));
        QVERIFY(!top->detailBtn()->isHidden());
        auto *header = qobject_cast<VLMASystemMsgCellHeaderView *>(m_screen->viewForHeader(0));
        QVERIFY(header);
        // 19 is the length of a full stamp such as "2026-12-14 08:30:45".
        QCOMPARE(header->timeLabel()->text().size(), 19);
        delete header;

        // The second page adds five, bringing the total to eleven, and the footer stays shown.
        footer->beginRefreshing();
        QTRY_COMPARE_WITH_TIMEOUT(sections(), 11, 10000);
        QVERIFY(!footer->isHidden());
        // A third request brings nothing new, so the footer ends in NoMoreData with the count
        // unchanged.
        footer->beginRefreshing();
        QTRY_COMPARE_WITH_TIMEOUT(footer->state(), RefreshFooter::State::NoMoreData, 10000);
        QCOMPARE(sections(), 11);

        // The reload notification asks for the first page again.
        NotificationCenter::defaultCenter()->post(QStringLiteral("kDidReceiveSystemMessageRemoteNotification"));
        // After the reload only the first page's six remain, and the footer is back to Idle.
        QTRY_COMPARE_WITH_TIMEOUT(sections(), 6, 10000);
        QCOMPARE(footer->state(), RefreshFooter::State::Idle);
    }

    void shortListHasNoFooter()
    {
        // Five rows, fewer than a page of six, so there is nothing more to load and the footer is
        // hidden.
        QVERIFY(m_service.scriptReply("message/selectByPrimaryKey", page(ids(1, 5))));
        showList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
        QCOMPARE(sections(), 5);
        QVERIFY(m_screen->tableView()->refreshFooter()->isHidden());
    }

    void detailButtons_data()
    {
        // Columns: the message type, its label, whether a detail button shows, the class it opens
        // (empty means none), the argument key carrying taskId 88, and the expected "type"
        // argument, or -1 when that is not checked.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("opens"); // empty: nothing
        QTest::addColumn<QString>("recordKey");
        QTest::addColumn<int>("side");
        QTest::newRow("system") << 0 << "系统消息" << false << ""
                                << "" << -1;
        QTest::newRow("provide order") << 1 << "提供订单消息" << true << "VLMAXOrderInfoViewController"
                                       << "orderId" << 0;
        QTest::newRow("get order") << 2 << "获取订单消息" << true << "VLMAXOrderInfoViewController"
                                   << "orderId" << 1;
        QTest::newRow("wallet") << 3 << "钱包消息" << true << "KRSTLBillDetailViewController"
                                << "billId" << -1;
        QTest::newRow("payment") << 4 << "打款通知" << true << "VLMAPayInfoViewController"
                                 << "orderChildId" << 1;
        QTest::newRow("receipt") << 5 << "收款通知" << true << "VLMAPayInfoViewController"
                                 << "orderChildId" << 0;
        // An unknown type gets the system label but still shows a button, which opens nothing.
        QTest::newRow("unknown") << 7 << "系统消息" << true << ""
                                 << "" << -1;
    }

    void detailButtons()
    {
        QFETCH(int, type);
        QFETCH(QString, typeName);
        QFETCH(bool, button);
        QFETCH(QString, opens);
        QFETCH(QString, recordKey);
        QFETCH(int, side);
        // The row under test is the second message, with taskId 88 and a short time, placed after
        // a type-0 message.
        QVERIFY(m_service.scriptReply("message/selectByPrimaryKey",
                                      page({message(1, 0), message(2, type, 88, QStringLiteral("2026-12"))})));
        showList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
        VLMASystemMsgCell *cell = row(1);
        QVERIFY(cell);
        QCOMPARE(cell->msgTypeLabel()->text(), typeName);
        QCOMPARE(cell->detailBtn()->isHidden(), !button);
        // The bottom margin is 35 with a button and 15 without, a 20-point difference.
        QCOMPARE(cell->bottomMargin(), button ? 35 : 15);
        // A short time shows what there is.
        auto *header = qobject_cast<VLMASystemMsgCellHeaderView *>(m_screen->viewForHeader(1));
        QCOMPARE(header->timeLabel()->text(), QStringLiteral("2026-12"));
        delete header;
        if (!button)
            return;
        QTest::mouseClick(cell->detailBtn(), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (opens.isEmpty()) {
            // An unknown type's button leaves the list on top.
            QCOMPARE(m_nav->topViewController(), m_screen.data());
            return;
        }
        // Opened screens come up as placeholders that record their class name and arguments.
        auto *opened = qobject_cast<PlaceholderViewController *>(m_nav->topViewController());
        QVERIFY(opened);
        QCOMPARE(opened->screenClassName(), opens);
        QCOMPARE(opened->arguments().value(recordKey).toLongLong(), 88);
        if (side >= 0)
            QCOMPARE(opened->arguments().value("type").toInt(), side);
    }

    // For the same label, text and width of 375, the button adds exactly 20 points of height,
    // matching the 35 and 15 margins.
    void aCellWithoutButtonIsTwentyPointsShorter()
    {
        const QString text = QStringLiteral("内容：同一段文字");
        QCOMPARE(VLMASystemMsgCell::heightFor("系统消息", text, true, 375)
                     - VLMASystemMsgCell::heightFor("系统消息", text, false, 375),
                 20.0);
    }

    // The long press names the message; "确定" deletes that one even when the
    // list moved meanwhile (a new message arrived at the top).
    void longPressDeletesThePressedMessage()
    {
        showList();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
        // The id is read before anything moves, so the later checks can follow the message rather
        // than the section.
        const qint64 pressed = m_screen->viewModel()->messageIdInSection(2);
        VLMASystemMsgCell *cell = row(2);
        QVERIFY(cell);
        QWidget *viewport = cell->parentWidget();
        const QPoint at = cell->mapTo(viewport, cell->rect().center());
        // A fixed clock lets advance move time by exactly the long-press threshold between press
        // and release, without waiting.
        Clock::setFixedNow(QDateTime::currentDateTime());
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        Clock::advance(TableView::kLongPressMs);
        // A release at the same point after kLongPressMs counts as a long press and brings up the
        // confirmation instead of opening the detail.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("温馨提示"));
        QCOMPARE(alert->message(), QStringLiteral("你确定要删除这条消息吗？"));
        QCOMPARE(alert->actionTitles(), (QStringList{"取消", "确定"}));
        // The release after a long press opens nothing.
        QCOMPARE(m_nav->topViewController(), m_screen.data());

        // A new message arrives and the list reloads, which pushes the pressed message from
        // section 2 down to 3.
        QVERIFY(m_service.createMessage(DemoMember::active, 0, 0, QStringLiteral("新到的消息")));
        m_screen->startRequest();
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->viewModel()->messageIdInSection(3) == pressed, 10000);
        const int before = sections();
        QVERIFY(alert->triggerAction(QStringLiteral("确定")));
        // Exactly one section goes, and no remaining section holds the pressed id.
        QTRY_COMPARE_WITH_TIMEOUT(sections(), before - 1, 10000);
        for (int s = 0; s < sections(); ++s)
            QVERIFY(m_screen->viewModel()->messageIdInSection(s) != pressed);
        // The service's own database no longer has that row, while the newer message is still
        // there.
        QCOMPARE(serviceCount("SELECT COUNT(*) FROM messages WHERE id = ?", {pressed}), 0);
        QVERIFY(serviceCount("SELECT COUNT(*) FROM messages WHERE content = ?", {QStringLiteral("新到的消息")}) == 1);

        // "取消" keeps it; a refusal shows its text and keeps the row.
        const qint64 kept = m_screen->viewModel()->messageIdInSection(0);
        // deleteMsg takes an id directly and asks first; "取消" leaves the message in place.
        m_screen->deleteMsg(kept);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("取消")));
        // The next delete is scripted as a refusal with status 0, and its msg becomes the HUD
        // text.
        QVERIFY(m_service.scriptReply("message/delMessById", {{"status", 0}, {"msg", QStringLiteral("删除失败")}}));
        m_screen->deleteMsg(kept);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("删除失败"), 10000);
        QCOMPARE(m_screen->viewModel()->messageIdInSection(0), kept);
    }

    void pagingIndexAfterDeletes_data()
    {
        // Columns: how many messages are held after the deletes, the rows the next page returns,
        // the page expected to be asked, the count held after applying it, and the page asked
        // after that.
        QTest::addColumn<int>("held");
        QTest::addColumn<QJsonArray>("nextPageRows");
        QTest::addColumn<qint64>("askedPage");
        QTest::addColumn<int>("heldAfter");
        QTest::addColumn<qint64>("askedNext");
        // Twelve held, one deleted: a partly held page counts as a whole one,
        // so the next asked is page 3.
        QTest::newRow("after a delete") << 11 << ids(14, 19) << qint64(3) << 17 << qint64(4);
        // A page that was not full is not asked again.
        QTest::newRow("the last page") << 12 << ids(13, 14) << qint64(3) << 14 << qint64(4);
        // New messages pushed the held ones down: a page of duplicates is not asked again.
        QJsonArray held;
        // These are the ids left when index 2 is removed repeatedly from 1 to 12: 3 through 8 go,
        // leaving 1, 2 and 9 to 12.
        for (qint64 id : {1, 2, 9, 10, 11, 12})
            held.append(message(id, 1));
        QTest::newRow("only duplicates") << 6 << held << qint64(2) << 6 << qint64(3);
    }

    void pagingIndexAfterDeletes()
    {
        QFETCH(int, held);
        QFETCH(QJsonArray, nextPageRows);
        QFETCH(qint64, askedPage);
        QFETCH(int, heldAfter);
        QFETCH(qint64, askedNext);
        VLMAMsgViewModel model;
        QJsonArray first = ids(1, 12);
        // Twelve ids make two full pages of six.
        QVERIFY(model.applyFirstPage(page(first)));
        // Delete down to `held`, taking from the middle like a member would.
        while (model.dataCount() > held) {
            QJsonArray rest;
            for (const VLMAMessage &m : model.dataArray())
                if (m.messageId != model.dataArray().at(2).messageId)
                    rest.append(message(m.messageId, 1));
            QVERIFY(model.applyFirstPage(page(rest)));
        }
        // With 11 or 12 held the expected page is 3, and with 6 it is 2; after a page of only
        // duplicates the next is still 3, so the index does not come from the count alone.
        QCOMPARE(model.nextPage(), askedPage);
        QVERIFY(model.applyMorePage(askedPage, page(nextPageRows)));
        QCOMPARE(model.dataCount(), heldAfter);
        QCOMPARE(model.nextPage(), askedNext);
        // No id may appear twice after a page is merged.
        QSet<qint64> unique;
        for (const VLMAMessage &m : model.dataArray())
            unique.insert(m.messageId);
        QCOMPARE(unique.size(), model.dataCount());
        // An empty page ends the list; a refused one changes nothing.
        QVERIFY(!model.applyMorePage(askedNext, {{"status", 0}, {"msg", "x"}}));
        QVERIFY(!model.isNoData());
        // An empty successful page is applied and marks the end of the list.
        QVERIFY(model.applyMorePage(askedNext, page({})));
        QVERIFY(model.isNoData());
    }

    void backAction_data()
    {
        // presented: the list comes in its own navigation over the base; marked: the "push" key is
        // set before the back tap.
        QTest::addColumn<bool>("presented");
        QTest::addColumn<bool>("marked");
        QTest::newRow("presented by the router") << true << true;
        QTest::newRow("pushed by a tab") << false << false;
        QTest::newRow("pushed, a mark left over") << false << true;
    }

    void backAction()
    {
        QFETCH(bool, presented);
        QFETCH(bool, marked);
        QVERIFY(m_service.scriptReply("message/selectByPrimaryKey", page(ids(1, 2))));
        auto *base = new PlaceholderViewController(QStringLiteral("档案"));
        auto *nav = new QXNavigationController(base);
        m_phone.window()->setRootViewController(nav);
        QCoreApplication::processEvents();
        auto *list = new VLMAMsgViewController;
        // The guard shows whether the list was destroyed or only hidden after going back.
        QPointer<VLMAMsgViewController> guard(list);
        if (presented)
            base->presentViewController(new QXNavigationController(list), false);
        else
            nav->pushViewController(list, false);
        if (marked)
            UserDefaults::standard()->setObject(QStringLiteral("push"), QStringLiteral("push"));
        QCoreApplication::processEvents();
        QVERIFY(list->isVisible());
        // The same back tap must bring the base back on top with nothing presented and the mark
        // cleared, whether the list was presented or pushed.
        auto *back = list->navigationItem()->leftBarButtonItem()->customView();
        QTest::mouseClick(qobject_cast<QAbstractButton *>(back), Qt::LeftButton);
        QCoreApplication::processEvents();
        // Completes any running transition, so the dismiss or pop is finished before the checks.
        ViewController::finishRunningTransitions();
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(nav->topViewController(), base);
        QVERIFY(!base->presentedViewController());
        QCOMPARE(UserDefaults::standard()->stringForKey(QStringLiteral("push")), QString());
    }

    void offlineLoadsEndTheirRefreshing()
    {
        QVERIFY(m_phone.goOffline());
        // A fixed clock, so the offline delay passes only when the test advances it.
        Clock::setFixedNow(QDateTime::currentDateTime());
        showList();
        // Right after showing, the mask has no image yet; the offline picture appears only after
        // kOfflineDelayMs.
        QCOMPARE(m_screen->maskView()->imageName(), QString());
        Clock::advance(VLMAMsgViewController::kOfflineDelayMs);
        QCOMPARE(m_screen->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(!m_screen->maskView()->reloadBtn()->isHidden());

        RefreshHeader *header = m_screen->tableView()->refreshHeader();
        // Pulling down while offline ends the refreshing after a single event pass.
        header->beginRefreshing();
        QCoreApplication::processEvents();
        QVERIFY(!header->isRefreshing());
        RefreshFooter *footer = m_screen->tableView()->refreshFooter();
        ProgressHUD::resetHistory();
        // Offline, asking for the next page leaves the footer not refreshing, and the offline text
        // shows only once the delay has passed.
        m_screen->refreshForPageData();
        QVERIFY(!footer->isRefreshing());
        Clock::advance(VLMAMsgViewController::kOfflineDelayMs);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力啊"));
    }
};

// Builds the application object and runs the private slots in declaration order, with each data
// function feeding the slot of the same name.
QTEST_MAIN(TestMessageList)
#include "tst_messagelist.moc"
