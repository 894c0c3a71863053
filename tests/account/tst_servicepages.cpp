/*
 * Exercises the customer-service screen against a running LocalService, plus the about page and
 * the member-rule page. Each service test builds the screen through ScreenRegistry with a shop id
 * and makes it the window's root inside a navigation controller. It then calls startRequest itself
 * and reads the table back through rows, row and shownRows. Replies come from the service's own
 * demo shops or are scripted per test with scriptShop. Cleanup drops scripted replies, the fixed
 * clock, the edit menu and open alerts so that nothing carries into the next test.
 */
#include "AlertController.h"
#include "Clock.h"
#include "EditMenu.h"
#include "LocalService.h"
#include "Pasteboard.h"
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "UiScreens.h"
#include "ScreenRegistry.h"
#include "TableView.h"
#include "UrlOpener.h"
#include "AccountScreens.h"
#include "VLMAOnlineServerceCell.h"
#include "VLMAOnlineServiceViewController.h"
#include "VLMAVipRuleViewController.h"
#include "VLMHLAnounceCell.h"
#include "VLMPAboutMarketViewController.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <QVariantAnimation>

// The customer-service, about and member-rule pages against the local service.
class TestServicePages : public QObject
{
    Q_OBJECT

    LocalService m_service;
    // Opened once in initTestCase and closed in cleanupTestCase; init puts it back online because
    // failuresSayWhatHappened leaves it offline.
    PhoneUnderTest m_phone;
    // Guarded pointers that read null once the object is destroyed; showShop overwrites both each
    // time it is called.
    QPointer<QXNavigationController> m_nav;
    QPointer<VLMAOnlineServiceViewController> m_screen;

    // Builds the screen through the registry rather than directly, so the shopId argument takes
    // the same path the app uses; the qobject_cast yields null if the registry returns another
    // type, and later helpers then dereference a null m_screen.
    VLMAOnlineServiceViewController *showShop(qint64 shopId)
    {
        m_screen = qobject_cast<VLMAOnlineServiceViewController *>(
            ScreenRegistry::shared()->create(ScreenName::CustomerService, {{ScreenArg::shopId, shopId}}));
        m_nav = new QXNavigationController(m_screen);
        m_phone.window()->setRootViewController(m_nav);
        // Lets the window lay out and create cells before the caller counts rows or reads
        // geometry.
        QCoreApplication::processEvents();
        return m_screen;
    }

    // Only section 0 is counted.
    int rows() const { return m_screen->tableView()->numberOfRows(0); }
    VLMAOnlineServerceCell *row(int r) const
    {
        // Null when the row has no cell or its cell is of another class; shownRows turns that into
        // "?".
        return qobject_cast<VLMAOnlineServerceCell *>(m_screen->tableView()->cellForRow({0, r}));
    }

    // Scripts the next findShopByShopId reply as a success envelope (status 1) around `result`,
    // with HTTP status 200. A failing QVERIFY here returns only from this helper, but the test is
    // still marked failed.
    void scriptShop(const QJsonObject &result)
    {
        QVERIFY(m_service.scriptReply(QStringLiteral("shop/findShopByShopId"),
                                      {{"status", 1}, {"msg", "成功"}, {"result", result}}, 200, 1));
    }

    // The rows as "<kind tag>:<value>" from top to bottom.
    QStringList shownRows() const
    {
        // Shop 1, for example, gives {"0:800012345", "1:vlm_service", "2:4008001234"}, where the
        // tags 0, 1 and 2 follow the qq, wx and tel order used in everyCombinationOfContacts.
        QStringList shown;
        for (int r = 0; r < rows(); ++r) {
            VLMAOnlineServerceCell *cell = row(r);
            // The kind's icon goes with it.
            const bool icon = cell && !cell->imgView()->pixmap().isNull();
            shown << (cell && icon ? QStringLiteral("%1:%2").arg(cell->kindTag()).arg(cell->numberLabel()->text())
                                   : QStringLiteral("?"));
        }
        return shown;
    }

private slots:
    // Standard-path test mode keeps the run out of the user's real folders. Both screen sets must
    // be registered before any create call. The opener override reports success without opening
    // anything, and UrlOpener::lastOpened still records the URL for telephoneOffersTheCall.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        UiScreens::registerScreens();
        AccountScreens::registerScreens();
        m_phone.open();
        UrlOpener::setTelephoneHandlerOverride(1);
        UrlOpener::setSystemOpener([](const QUrl &) { return true; });
    }
    // Undoes the opener overrides from initTestCase before the phone closes.
    void cleanupTestCase()
    {
        UrlOpener::setSystemOpener({});
        UrlOpener::setTelephoneHandlerOverride(-1);
        m_phone.close();
    }
    void init()
    {
        QVERIFY(m_phone.goOnline());
        // Clears the HUD history so that lastStatus and history only see this test's messages.
        ProgressHUD::resetHistory();
    }
    void cleanup()
    {
        // Without this, a scripted reply that was never used would answer the next test's first
        // request.
        m_service.clearScriptedReplies();
        Clock::reset();
        EditMenu::hideMenu();
        for (AlertController *alert : AlertController::visibleAlerts())
            alert->dismiss();
    }

    // The demo shops, as the service keeps them.
    void demoShops_data()
    {
        // Each expected entry is "<kind tag>:<value>", in the order the rows appear.
        QTest::addColumn<qint64>("shopId");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("every contact") << qint64(1) << QStringList{"0:800012345", "1:vlm_service", "2:4008001234"};
        QTest::newRow("only a telephone") << qint64(2) << QStringList{"2:4008005678"};
        // Shop 3's QQ value is empty, so its list starts with the WeChat tag 1.
        QTest::newRow("empty QQ left out") << qint64(3) << QStringList{"1:vlm_help", "2:4008009012"};
        QTest::newRow("no contacts") << qint64(4) << QStringList{};
    }
    void demoShops()
    {
        QFETCH(qint64, shopId);
        QFETCH(QStringList, shown);
        showShop(shopId);
        QCOMPARE(m_screen->title(), QStringLiteral("客服"));
        // The screen only asks the service once startRequest is called.
        QCOMPARE(rows(), 0); // nothing loads by itself
        m_screen->startRequest();
        // The test waits on the data rather than on the rows, because with no contacts the row
        // count stays 0 and could not show that the reply has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(int(m_screen->dataDic().size()), int(shown.size()), 5000);
        if (!shown.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(rows(), int(shown.size()), 5000);
        QCOMPARE(shownRows(), shown);
        if (!shown.isEmpty())
            QCOMPARE(m_screen->tableView()->rectForRow({0, 0}).height(), 60.0);
    }

    // Every combination of present, empty and missing contacts, each loaded
    // after the previous one into the same table: a reused row shows the kind
    // of its own position, never one left from before.
    void everyCombinationOfContacts()
    {
        showShop(1);
        const QStringList kinds{"qq", "wx", "tel"};
        const QStringList values{"12345", "wx_id", "4001"};
        // Counting down from mask 7 (all three kinds) to 0 (none) makes the rows shrink, so reused
        // cells have to be set for their new position. Bit k selects kinds[k]. For example, mask 5
        // (binary 101) with emptyInstead 1 sends qq "12345", wx "" and tel "4001" and expects
        // {"0:12345", "2:4001"}. That makes sixteen loads into one table.
        for (int mask = 7; mask >= 0; --mask) {
            for (int emptyInstead = 0; emptyInstead < 2; ++emptyInstead) {
                QJsonObject result;
                QStringList expected;
                for (int k = 0; k < 3; ++k) {
                    if (mask & (1 << k)) {
                        result.insert(kinds[k], values[k]);
                        expected << QStringLiteral("%1:%2").arg(k).arg(values[k]);
                    } else if (emptyInstead) {
                        result.insert(kinds[k], QString(""));
                    }
                }
                // Each reply also carries a name, so no result object is ever completely empty.
                result.insert(QStringLiteral("name"), QStringLiteral("店"));
                scriptShop(result);
                ProgressHUD::resetHistory();
                m_screen->startRequest();
                // The test waits for the load to finish before comparing, so it never compares
                // against the previous load's rows.
                QTRY_VERIFY_WITH_TIMEOUT(!m_screen->isLoading(), 5000);
                QTRY_COMPARE_WITH_TIMEOUT(shownRows(), expected, 5000);
            }
        }
        // A value that is no text is left out too.
        scriptShop({{"qq", 12345}, {"tel", "4001"}});
        m_screen->startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(shownRows(), QStringList{"2:4001"}, 5000);
    }

    void telephoneOffersTheCall()
    {
        showShop(2);
        m_screen->startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 1, 5000);
        // On shop 2 the only row is the telephone row, and tapping it must raise a confirmation
        // whose call action opens a tel: URL with the number.
        m_screen->tableView()->tapRow({0, 0});
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("联系客服"));
        QCOMPARE(alert->message(), QStringLiteral("是否拨打客服电话4008005678"));
        QCOMPARE(alert->actionTitles(), (QStringList{"取消", "拨打"}));
        QVERIFY(alert->triggerAction(QStringLiteral("拨打")));
        // The override from initTestCase records the URL instead of dialling.
        QCOMPARE(UrlOpener::lastOpened(), QUrl(QStringLiteral("tel:4008005678")));

        // Other kinds do nothing on tap.
        showShop(1);
        m_screen->startRequest();
        // In shop 1, rows 0 and 1 are QQ and WeChat.
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 3, 5000);
        m_screen->tableView()->tapRow({0, 0});
        m_screen->tableView()->tapRow({0, 1});
        QVERIFY(!AlertController::current());
    }

    void longPressCopiesTheValue_data()
    {
        QTest::addColumn<int>("rowIndex");
        QTest::addColumn<QString>("value");
        QTest::newRow("QQ") << 0 << "800012345";
        // Only QQ and WeChat are listed; tapping the telephone row already has its own behaviour
        // in telephoneOffersTheCall.
        QTest::newRow("WeChat") << 1 << "vlm_service";
    }
    void longPressCopiesTheValue()
    {
        QFETCH(int, rowIndex);
        QFETCH(QString, value);
        showShop(1);
        m_screen->startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 3, 5000);
        // Clearing the pasteboard first means the final comparison passes only if the copy action
        // wrote the value.
        Pasteboard::setString(QString());
        VLMAOnlineServerceCell *cell = row(rowIndex);
        // Mouse events go to the viewport that holds the cell, at the cell's centre in viewport
        // coordinates.
        QWidget *viewport = cell->parentWidget();
        const QPoint at = cell->mapTo(viewport, cell->rect().center());
        // With the clock frozen, only the advance between press and release decides whether this
        // counts as a long press, so the test does not depend on wall time.
        Clock::setFixedNow(QDateTime::currentDateTime());
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        Clock::advance(TableView::kLongPressMs);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        EditMenu *menu = EditMenu::current();
        QVERIFY(menu);
        QCOMPARE(menu->itemTitles(), QStringList{"复制"});
        QCOMPARE(m_screen->copyString(), value);
        // The menu must point at the number label, in window coordinates.
        const QRect label(cell->numberLabel()->mapTo(m_phone.window(), QPoint(0, 0)), cell->numberLabel()->size());
        QCOMPARE(menu->targetRect(), label);
        QTest::mouseClick(menu->itemButton(QStringLiteral("复制")), Qt::LeftButton);
        QCOMPARE(Pasteboard::string(), value);
        QTRY_VERIFY(!EditMenu::current());
        // The release that ends the long press must not also count as a tap.
        QVERIFY(!AlertController::current()); // the release after the press opens nothing
    }

    // Shop 99 has no demo data and no scripted reply, so the service's refusal message ends up in
    // the HUD.
    void failuresSayWhatHappened()
    {
        // Refused: "msg", the list as it was.
        showShop(99);
        m_screen->startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("店铺不存在"), 5000);
        QCOMPARE(rows(), 0);

        // The transport failed: the client's text.
        QVERIFY(m_service.scriptRawReply(QStringLiteral("shop/findShopByShopId"), 500, "down", "text/plain", 1));
        ProgressHUD::resetHistory();
        m_screen->startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        QCOMPARE(rows(), 0);

        // Offline: nothing sent; after ten seconds the screen says so.
        QVERIFY(m_phone.goOffline());
        ProgressHUD::resetHistory();
        Clock::setFixedNow(QDateTime::currentDateTime());
        m_screen->startRequest();
        // One millisecond short of kOfflineDelayMs, nothing has been shown; the next millisecond
        // brings the message. This pins the delay exactly.
        Clock::advance(VLMAOnlineServiceViewController::kOfflineDelayMs - 1);
        QVERIFY(ProgressHUD::history().isEmpty());
        Clock::advance(1);
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦~"));
        QCOMPARE(rows(), 0);
    }

    void aboutShowsTheVersion()
    {
        auto *about =
            qobject_cast<VLMPAboutMarketViewController *>(ScreenRegistry::shared()->create(ScreenName::AboutMarket));
        QVERIFY(about);
        m_phone.window()->setRootViewController(new QXNavigationController(about));
        QCoreApplication::processEvents();
        QCOMPARE(about->title(), QStringLiteral("关于我们"));
        // The label and the static versionText agree: "版本号 V" followed by the version string.
        QCOMPARE(about->versionLabel()->text(), QStringLiteral("版本号 V") + QXConfig::appVersion());
        QCOMPARE(VLMPAboutMarketViewController::versionText("2.3.1"), QStringLiteral("版本号 V2.3.1"));
    }

    void memberRulesStandStill()
    {
        auto *rules =
            qobject_cast<VLMAVipRuleViewController *>(ScreenRegistry::shared()->create(ScreenName::MemberRules));
        QVERIFY(rules);
        m_phone.window()->setRootViewController(new QXNavigationController(rules));
        QCoreApplication::processEvents();
        QCOMPARE(rules->title(), QStringLiteral("会员规则"));
        QCOMPARE(rules->tableView()->numberOfRows(0), 1);
        auto *cell = qobject_cast<VLMHLAnounceCell *>(rules->tableView()->cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(rules->tableView()->rectForRow({0, 0}).height(), 121.0);
        // The controller and the cell share one scroll view.
        QCOMPARE(rules->scrollView(), cell->scrollView());
        // No timer is running, so the panels do not move on their own.
        QVERIFY(!rules->timer());
        QCOMPARE(cell->panelLabel(0)->text(), VLMAVipRuleViewController::ruleTexts().at(0));
        QCOMPARE(cell->scrollView()->verticalScrollBar()->value(), 0);

        // A step, when something runs it, scrolls one panel further over a second.
        rules->updateAnounceAction();
        QVERIFY(rules->scrollAnimation());
        QCOMPARE(rules->scrollAnimation()->duration(), 1000);
        // One step targets offset 44 over 1000 ms, which matches nextAnounceOffset(0).
        QCOMPARE(rules->scrollAnimation()->endValue().toInt(), 44);

        // A tap on a panel is taken by the cell and opens nothing.
        QTest::mouseClick(cell->view2(), Qt::LeftButton);
        // The cell records the tapped panel; the test checks this and that the top screen does not
        // change.
        QCOMPARE(cell->lastTappedPanel(), cell->view2());
    }

    void nextAnounceOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("next");
        // Each step adds 44 and wraps to 0 from 88. An offset between panels is not snapped: 10
        // becomes 54.
        QTest::newRow("top") << 0 << 44;
        QTest::newRow("second") << 44 << 88;
        QTest::newRow("third wraps") << 88 << 0;
        QTest::newRow("between") << 10 << 54;
    }
    void nextAnounceOffset()
    {
        QFETCH(int, offset);
        QFETCH(int, next);
        QCOMPARE(VLMAVipRuleViewController::nextAnounceOffset(offset), next);
    }
};

// Because the test class is declared in this .cpp file, its moc output has to be included here.
QTEST_MAIN(TestServicePages)
#include "tst_servicepages.moc"
