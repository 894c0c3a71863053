/*
 * Drives the base screen classes through small subclasses that record every call of their hooks.
 * The cases cover the order of steps in didLoadSubViews, the loading overlay and its failure
 * states, the pull-down and load-more controls, and the begin/end load helpers. ListScreen
 * snapshots what existed each time startRequest ran, which shows that the first request fires
 * before the refresh controls are attached and while the overlay is the top child. Data-driven
 * cases run the load helpers against a PhoneUnderTest switched online or offline and check that
 * the activity indicator, the controls, the overlay and the HUD all end settled.
 */
#include "Clock.h"
#include "CollectionView.h"
#include "NavigationController.h"
#include "PhoneApplication.h"
#include "PhoneUnderTest.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ActivityIndicatorView.h"
#include "QXBasicTableViewController.h"
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "TableView.h"

#include <QPushButton>
#include <QtTest>

// What a screen saw each time its startRequest ran.
struct Seen
{
    bool hadMask = false;
    // children().last() is the most recently added or raised child, so this is true only when
    // nothing was put above the overlay before the request.
    bool maskOnTop = false;
    bool hadHeader = false;
    bool hadFooter = false;
};

// A list screen as the grab list and the message list are written.
class ListScreen : public QXBasicViewController
{
    Q_OBJECT
public:
    bool wantsHeader = true;
    bool wantsFooter = true;
    bool offline = false;
    QWidget *headerAnswer = nullptr; // what the second ask returns; the table by default
    QList<Seen> requests;
    // Counts refreshForPageData calls, which the footer's beginRefreshing triggers.
    int pages = 0;
    QList<bool> headerAsks; // true: asked with a control
    TableView *table = nullptr;

    using QXBasicViewController::didLoadSubViews;

    // Records a snapshot on every call, so requests.size() is the number of requests and each
    // entry shows the state at that moment.
    void startRequest() override
    {
        Seen seen;
        seen.hadMask = maskView() != nullptr;
        seen.maskOnTop = maskView() && children().last() == maskView();
        seen.hadHeader = table->refreshHeader() != nullptr;
        seen.hadFooter = table->refreshFooter() != nullptr;
        requests << seen;
        // The contract of every screen: offline means the no-network overlay and no request.
        if (offline) {
            // Switches the overlay to the no-network state, whose picture name the offline case
            // expects to be "offline_0".
            maskSetTitleType(MaskTitleTypeNoNetwork);
            PhoneApplication::shared()->setNetworkActivityIndicatorVisible(false);
        }
    }
    void refreshForPageData() override { ++pages; }
    // didLoadSubViews asks twice: first with no control, then with the control to attach, giving
    // headerAsks {false, true}; a null first answer stops the second ask.
    QWidget *refreshHeaderInView(RefreshHeader *header) override
    {
        headerAsks << (header != nullptr);
        if (!wantsHeader)
            return nullptr;
        // Only the second ask can be redirected by headerAnswer; the first ask and the default
        // both answer with the table.
        return header && headerAnswer ? headerAnswer : table;
    }
    QWidget *refreshFooterInView(RefreshFooter *) override { return wantsFooter ? table : nullptr; }

protected:
    void viewDidLoad() override
    {
        QXBasicViewController::viewDidLoad();
        // The table must exist before didLoadSubViews, because the header and footer hooks answer
        // with it.
        table = new TableView(TableView::Style::Grouped, this);
        table->setObjectName("listTable");
        table->resize(320, 480);
        // Runs the first request and attaches the controls, in that order as the snapshots show.
        didLoadSubViews();
    }
};

// A screen that keeps the base hooks.
class PlainScreen : public QXBasicViewController
{
    Q_OBJECT
public:
    int requests = 0;
    void startRequest() override { ++requests; }

protected:
    void viewDidLoad() override
    {
        QXBasicViewController::viewDidLoad();
        // Keeps the base refresh hooks, so no header or footer is attached anywhere.
        didLoadSubViews();
    }
};

// A screen that never calls didLoadSubViews but still asks for overlay
// changes, like the customer-service list.
class NoOverlayScreen : public QXBasicViewController
{
    Q_OBJECT
public:
    // Each overlay call must be skipped harmlessly when didLoadSubViews never made an overlay.
    void loaded(bool ok)
    {
        maskStopAnimating();
        if (ok)
            maskRemoveFromSuperview();
        else
            maskSetTitleType(MaskTitleTypeLoadFailed);
        maskStartAnimating();
    }
};

class TableScreen : public QXBasicTableViewController
{
    Q_OBJECT
public:
    int requests = 0;
    // Stays -1 until viewDidLoad copies the request count into it, so it shows how many requests
    // ran during loading.
    int requestsAtLoad = -1;
    int pages = 0;
    void startRequest() override { ++requests; }
    void refreshForPageData() override { ++pages; }

protected:
    void viewDidLoad() override
    {
        QXBasicTableViewController::viewDidLoad();
        // Read after the base viewDidLoad, so any request made during loading would show here; the
        // appearance case expects 0.
        requestsAtLoad = requests;
    }
};

// A list screen that loads through the base's one begin and one end.
class LoadingScreen : public QXBasicViewController
{
    Q_OBJECT
public:
    TableView *table = nullptr;
    // Both controls go on the same table, so refreshHeader() and refreshFooter() on the screen
    // reach them directly.
    QWidget *refreshHeaderInView(RefreshHeader *) override { return table; }
    QWidget *refreshFooterInView(RefreshFooter *) override { return table; }

protected:
    void viewDidLoad() override
    {
        QXBasicViewController::viewDidLoad();
        table = new TableView(TableView::Style::Plain, this);
        table->resize(320, 480);
        didLoadSubViews();
    }
};

class TestQXBasicScreens : public QObject
{
    Q_OBJECT
private slots:
    // Turned off so the cases need not wait on animations.
    void initTestCase() { ViewController::setAnimationsEnabled(false); }

    void didLoadSubViewsRequestsBeforeTheControlsExist()
    {
        ListScreen screen;
        screen.resize(320, 568);
        screen.loadViewIfNeeded();
        QCOMPARE(screen.requests.size(), 1);
        const Seen first = screen.requests.first();
        QVERIFY(first.hadMask);
        // The overlay is the top child at the time of the first request, before the controls
        // exist.
        QVERIFY(first.maskOnTop);
        QVERIFY(!first.hadHeader);
        QVERIFY(!first.hadFooter);

        // Afterwards both controls are on the table.
        QVERIFY(screen.table->refreshHeader());
        QVERIFY(screen.table->refreshHeader()->isLastUpdatedTimeHidden());
        QVERIFY(screen.table->refreshFooter());
        QCOMPARE(screen.table->refreshFooter()->noMoreDataTitle(), QStringLiteral("已经到底了"));
        // Two asks: the probe without a control, then the one with the header that is attached.
        QCOMPARE(screen.headerAsks, (QList<bool>{false, true}));
        QCOMPARE(screen.maskView()->geometry(), screen.rect());
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(Qt::white));
        // Still loading: the screen has not answered yet.
        QVERIFY(screen.maskView()->activityIndicator()->isAnimating());
    }

    void offlineFailureIsShownBeforeTheHeaderIsAttached()
    {
        ListScreen screen;
        screen.offline = true;
        screen.resize(320, 568);
        screen.show();
        screen.loadViewIfNeeded();
        QCOMPARE(screen.requests.size(), 1);
        QVERIFY(!screen.requests.first().hadHeader);
        // The no-network state survives the attaching of the controls.
        QXMaskView *mask = screen.maskView();
        // The offline picture is still set after the controls were attached following the request.
        QCOMPARE(mask->imageName(), QStringLiteral("offline_0"));
        auto *reload = screen.findChild<QPushButton *>("maskReloadButton");
        QVERIFY(reload && reload->isVisible());
        QVERIFY(screen.table->refreshHeader());

        // The reload button asks again.
        screen.offline = false;
        // With offline cleared, the reload makes a second request that already sees the header.
        QTest::mouseClick(reload, Qt::LeftButton);
        QCOMPARE(screen.requests.size(), 2);
        QVERIFY(screen.requests.last().hadHeader);
        QVERIFY(mask->activityIndicator()->isAnimating());
    }

    void refreshControlsRunTheirTemplates()
    {
        ListScreen screen;
        screen.loadViewIfNeeded();
        // Cleared first, so the indicator seen afterwards must have been turned on by the header's
        // action.
        PhoneApplication::shared()->setNetworkActivityIndicatorVisible(false);
        screen.table->refreshHeader()->beginRefreshing();
        // One request from loading plus one from the pull-down gives two.
        QCOMPARE(screen.requests.size(), 2);
        QVERIFY(PhoneApplication::shared()->networkActivityIndicatorVisible());

        screen.table->refreshFooter()->beginRefreshing();
        QCOMPARE(screen.pages, 1);

        // An action from a control that is not refreshing is ignored.
        RefreshHeader idleHeader({});
        RefreshFooter idleFooter({});
        screen.reloadNewdata(&idleHeader);
        screen.reloadPagedata(&idleFooter);
        // A null control is ignored as well.
        screen.reloadNewdata(nullptr);
        QCOMPARE(screen.requests.size(), 2);
        QCOMPARE(screen.pages, 1);
    }

    void hooksChooseTheControls_data()
    {
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::newRow("header only (grab list)") << true << false;
        QTest::newRow("both (message list)") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void hooksChooseTheControls()
    {
        QFETCH(bool, header);
        QFETCH(bool, footer);
        ListScreen screen;
        screen.wantsHeader = header;
        screen.wantsFooter = footer;
        screen.loadViewIfNeeded();
        QCOMPARE(screen.table->refreshHeader() != nullptr, header);
        QCOMPARE(screen.table->refreshFooter() != nullptr, footer);
        QCOMPARE(screen.requests.size(), 1);
        if (!header)
            QCOMPARE(screen.headerAsks, QList<bool>{false}); // not asked a second time
    }

    void onlyTablesAndGridsTakeAControl()
    {
        QWidget notAList;
        ListScreen screen;
        screen.headerAnswer = &notAList;
        screen.loadViewIfNeeded();
        // A plain widget cannot take the header, and the header is not moved to the table instead.
        QVERIFY(!screen.table->refreshHeader());
        QVERIFY(!notAList.findChild<RefreshHeader *>());

        CollectionView grid;
        ListScreen gridScreen;
        gridScreen.headerAnswer = &grid;
        gridScreen.loadViewIfNeeded();
        // A grid answer does take the header, and the table is left without one.
        QVERIFY(grid.refreshHeader());
        QVERIFY(!gridScreen.table->refreshHeader());
    }

    void screenWithoutHooks()
    {
        PlainScreen screen;
        screen.loadViewIfNeeded();
        QVERIFY(screen.maskView());
        // The base hooks still give an overlay and one request.
        QCOMPARE(screen.requests, 1);
        QVERIFY(!screen.findChild<RefreshHeader *>());
        QVERIFY(!screen.findChild<RefreshFooter *>());
    }

    void screenWithoutDidLoadSubViews()
    {
        NoOverlayScreen screen;
        screen.loadViewIfNeeded();
        // No didLoadSubViews means no overlay at all.
        QVERIFY(!screen.maskView());
        screen.loaded(false); // skipped, no crash
        screen.loaded(true);
        QVERIFY(!screen.findChild<QXMaskView *>());
    }

    void overlayFollowsTheScreenUntilRemoved()
    {
        PlainScreen screen;
        screen.resize(320, 480);
        screen.show();
        screen.loadViewIfNeeded();
        screen.resize(375, 600);
        QCOMPARE(screen.maskView()->geometry(), QRect(0, 0, 375, 600));
        // Once removed, the overlay no longer follows resizes and keeps its last 375x600 size.
        screen.maskView()->removeFromSuperview();
        screen.resize(320, 480);
        QVERIFY(!screen.maskView()->superview());
        QCOMPARE(screen.maskView()->geometry(), QRect(0, 0, 375, 600));
    }

    void tableScreenRequestsOnEveryAppearance()
    {
        PhoneWindow window;
        auto *screen = new TableScreen;
        auto *nav = new NavigationController(screen);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
        // No request runs during loading; the single request comes from the first appearance.
        QCOMPARE(screen->requestsAtLoad, 0);
        QCOMPARE(screen->requests, 1);

        // Controls and overlay are there from loading.
        TableView *table = screen->tableView();
        QVERIFY(table->refreshHeader()->isLastUpdatedTimeHidden());
        QCOMPARE(table->refreshFooter()->noMoreDataTitle(), QStringLiteral("没有更多数据了"));
        // The table screen hangs the overlay on its table, sized to the main screen bounds.
        QCOMPARE(screen->maskView()->parentWidget(), table);
        QCOMPARE(screen->maskView()->geometry(), PhoneWindow::mainScreenBounds());
        QVERIFY(screen->maskView()->isVisible());

        // Back from a pushed screen: a new request, also after the overlay was removed.
        screen->maskView()->removeFromSuperview();
        nav->pushViewController(new ViewController, false);
        ViewController::finishRunningTransitions();
        // Pushing another screen makes no request.
        QCOMPARE(screen->requests, 1);
        nav->popViewController(false);
        ViewController::finishRunningTransitions();
        // Coming back makes one, even though the overlay was removed.
        QCOMPARE(screen->requests, 2);

        table->refreshHeader()->beginRefreshing();
        QCOMPARE(screen->requests, 3);
        table->refreshFooter()->beginRefreshing();
        QCOMPARE(screen->pages, 1);
        // The base reports zero rows for a section.
        QCOMPARE(screen->numberOfRows(0), 0);
    }

    void loadBeginsAndEnds_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("reload"); // after a first load, pulled down
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("errorImage"); // empty: no overlay on screen

        for (const bool reload : {false, true}) {
            const char *when = reload ? "reload" : "first load";
            // Offline rows never reach endLoad, so their outcome -1 is never used; a reload
            // expects no overlay because the first load already removed it.
            QTest::addRow("%s, offline", when) << false << reload << -1 << (reload ? "" : "offline_0");
            QTest::addRow("%s, loaded", when) << true << reload << int(LoadOutcome::Loaded) << "";
            // Once gone the overlay stays gone: a failed reload keeps what the screen shows.
            QTest::addRow("%s, refused", when)
                << true << reload << int(LoadOutcome::Refused) << (reload ? "" : "offline_1");
            QTest::addRow("%s, failed", when)
                << true << reload << int(LoadOutcome::Failed) << (reload ? "" : "offline_1");
        }
    }

    void loadBeginsAndEnds()
    {
        QFETCH(bool, online);
        QFETCH(bool, reload);
        QFETCH(int, outcome);
        QFETCH(QString, errorImage);

        PhoneUnderTest phone;
        phone.open();
        QVERIFY(online ? phone.goOnline() : phone.goOffline());
        LoadingScreen screen;
        screen.resize(320, 568);
        screen.show();
        screen.loadViewIfNeeded();
        QXMaskView *mask = screen.maskView();
        if (reload) {
            // A successful first load removes the overlay, then both controls are set refreshing
            // so the end of the load can be seen stopping them.
            screen.endLoad(LoadOutcome::loaded());
            screen.refreshHeader()->beginRefreshing();
            screen.refreshFooter()->beginRefreshing();
        }
        // The HUD is shown so the offline path can be seen dismissing it.
        ProgressHUD::show();
        PhoneApplication *app = PhoneApplication::shared();

        // beginLoad reports whether a request was sent, which here means whether the phone is
        // online.
        const bool sent = screen.beginLoad();
        QCOMPARE(sent, online);
        if (sent) {
            QVERIFY(app->networkActivityIndicatorVisible());
            screen.endLoad({LoadOutcome::Kind(outcome), QStringLiteral("msg")});
        } else {
            // Offline, the HUD was hidden by beginLoad itself, without any endLoad.
            QVERIFY(!ProgressHUD::isVisible());
        }

        // Every row ends with the indicator off and neither control refreshing.
        QVERIFY(!app->networkActivityIndicatorVisible());
        QVERIFY(!screen.refreshHeader()->isRefreshing());
        QVERIFY(!screen.refreshFooter()->isRefreshing());
        // The overlay stays on screen only in the rows that name a picture, and then shows that
        // picture, no spinner and the reload button.
        QCOMPARE(mask->superview() != nullptr, !errorImage.isEmpty());
        if (!errorImage.isEmpty()) {
            QCOMPARE(mask->imageName(), errorImage);
            QVERIFY(!mask->activityIndicator()->isAnimating());
            QVERIFY(mask->reloadBtn()->isVisibleTo(mask));
        }
        ProgressHUD::dismiss();
    }

    void loadEndKeepsAFooterThatHasNoMoreData()
    {
        LoadingScreen screen;
        screen.loadViewIfNeeded();
        screen.refreshFooter()->endRefreshingWithNoMoreData();
        // A successful load does not reset a footer that already reports no more data.
        screen.endLoad(LoadOutcome::loaded());
        QCOMPARE(screen.refreshFooter()->state(), RefreshFooter::State::NoMoreData);
    }

    // A load-more ends its footer in every case: spinning never outlives it,
    // "no more data" only after an empty page, the notice of an offline
    // load-more only after the delay the screen asks for.
    void loadMoreBeginsAndEnds_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("noticeMs"); // offline: how long the notice waits
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("emptyPage");
        QTest::addColumn<int>("footerState");
        QTest::addColumn<QString>("status"); // the status overlay's last text, or empty

        const int idle = int(RefreshFooter::State::Idle);
        // The two offline rows differ only in the delay; both end with the same status text.
        QTest::newRow("offline") << false << 0 << -1 << false << idle << "网络不给力啊";
        QTest::newRow("offline, notice later") << false << 10000 << -1 << false << idle << "网络不给力啊";
        QTest::newRow("loaded rows") << true << 0 << int(LoadOutcome::Loaded) << false << idle << "";
        // Only an empty page turns the footer to NoMoreData; every other row ends Idle.
        QTest::newRow("loaded, empty page")
            << true << 0 << int(LoadOutcome::Loaded) << true << int(RefreshFooter::State::NoMoreData) << "";
        QTest::newRow("refused") << true << 0 << int(LoadOutcome::Refused) << false << idle << "";
        QTest::newRow("failed") << true << 0 << int(LoadOutcome::Failed) << false << idle << "";
    }

    void loadMoreBeginsAndEnds()
    {
        QFETCH(bool, online);
        QFETCH(int, noticeMs);
        QFETCH(int, outcome);
        QFETCH(bool, emptyPage);
        QFETCH(int, footerState);
        QFETCH(QString, status);

        PhoneUnderTest phone;
        phone.open();
        QVERIFY(online ? phone.goOnline() : phone.goOffline());
        // A fixed clock, so Clock::advance is what releases a delayed notice.
        Clock::setFixedNow(QDateTime::currentDateTime());
        LoadingScreen screen;
        screen.resize(320, 568);
        screen.show();
        screen.loadViewIfNeeded();
        RefreshFooter *footer = screen.refreshFooter();
        footer->beginRefreshing();
        // Clears earlier statuses so lastStatus reflects only this load-more.
        ProgressHUD::resetHistory();
        PhoneApplication *app = PhoneApplication::shared();

        // The argument is the delay of the offline notice in milliseconds; 0 shows it at once.
        const bool sent = screen.beginLoadMore(noticeMs);
        QCOMPARE(sent, online);
        if (sent) {
            QVERIFY(app->networkActivityIndicatorVisible());
            QVERIFY(footer->isRefreshing());
            screen.endLoadMore({LoadOutcome::Kind(outcome), QStringLiteral("msg")}, emptyPage);
        } else {
            // The footer stops at once; the notice waits if asked to.
            QVERIFY(!footer->isRefreshing());
            // With a delay, the status is still empty right after beginLoadMore.
            QCOMPARE(ProgressHUD::lastStatus().isEmpty(), noticeMs > 0);
            // Moving the clock past the delay releases the notice checked below.
            Clock::advance(noticeMs);
        }

        QVERIFY(!app->networkActivityIndicatorVisible());
        QCOMPARE(int(footer->state()), footerState);
        QCOMPARE(ProgressHUD::lastStatus(), status);
        // The first-page load the screen started with still shows its overlay.
        QVERIFY(screen.maskView()->superview());
        Clock::reset();
        ProgressHUD::dismiss();
    }

    // A new first page lets the footer load again; it shows only under a full page.
    void restartLoadMoreAfterAFirstPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("short list") << 9 << true;
        QTest::newRow("a full page") << 10 << false;
    }
    void restartLoadMoreAfterAFirstPage()
    {
        QFETCH(int, rows);
        QFETCH(bool, hidden);
        LoadingScreen screen;
        screen.loadViewIfNeeded();
        screen.refreshFooter()->endRefreshingWithNoMoreData();
        // With a page size of 10, 9 rows hide the footer and 10 keep it shown; in both rows
        // NoMoreData goes back to Idle.
        screen.restartLoadMore(rows, 10);
        QCOMPARE(screen.refreshFooter()->state(), RefreshFooter::State::Idle);
        QCOMPARE(screen.refreshFooter()->isHidden(), hidden);
    }

    void tableScreenReloadButton()
    {
        TableScreen screen;
        screen.resize(320, 568);
        screen.show();
        screen.loadViewIfNeeded();
        // Shown on its own, the screen has made no request yet.
        QCOMPARE(screen.requests, 0);
        screen.maskView()->setTitleType(MaskTitleTypeLoadFailed);
        // The reload button of the failed overlay makes the first request.
        QTest::mouseClick(screen.findChild<QPushButton *>("maskReloadButton"), Qt::LeftButton);
        QCOMPARE(screen.requests, 1);
    }
};

QTEST_MAIN(TestQXBasicScreens)
#include "tst_qxbasicscreens.moc"
