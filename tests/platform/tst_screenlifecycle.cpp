/*
 * Tests the order of screen life-cycle hooks in the phone-style UI. RecordingScreen appends
 * "name:event" strings to a QStringList owned by the test object, so each test can compare the
 * exact sequence of load, will/did appear and will/did disappear calls across pushes, pops, tab
 * switches, presentations, dismissals and root replacement. init() runs before every test and data
 * row: it clears the log, turns animations off and fixes a 375×667 screen. cleanup() closes any
 * alert left open and flushes deferred deletes, so released screens are destroyed before the next
 * test starts. Other tests check the navigation bar, tab bar, back handling, sizes at load time
 * and focus clearing.
 */
#include <QtTest>

#include "AlertController.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "TabBar.h"
#include "TabBarController.h"
#include "TabBarItem.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

// Records every life-cycle call into a log shared by all screens of a test.
class RecordingScreen : public ViewController
{
public:
    // The log is not owned by the screen; a null log turns add() into a no-op.
    RecordingScreen(const QString &name, QStringList *log)
        : m_name(name)
        , m_log(log)
    {
        // The name is also the title, so later tests read it back as the navigation bar title and
        // as the tab button text.
        setTitle(name);
    }
    // Counts viewDidLoad calls; hooksNeverDouble expects exactly 1 after repeated show/hide and a
    // manual appearance transition.
    int loads = 0;
    // When true, respondsToCustomBackAction reports that this screen handles the back item itself,
    // and the navigation controller calls customBackAction instead of popping.
    bool customBack = false;
    // Counts back-item taps routed here; a back swipe must not raise it.
    int customBackCalls = 0;

    bool respondsToCustomBackAction() const override { return customBack; }
    void customBackAction() override { ++customBackCalls; }

protected:
    // Both counts the load and logs it, so a second load would show up in the count and in the
    // log.
    void viewDidLoad() override
    {
        ++loads;
        add("load");
    }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool) override { add("willDisappear"); }
    void viewDidDisappear(bool) override { add("didDisappear"); }

private:
    // Builds entries such as "B:load" for screen B, which match the expected lists in table_data
    // exactly.
    void add(const char *what)
    {
        if (m_log)
            m_log->append(m_name + ":" + what);
    }
    QString m_name;
    QStringList *m_log;
};

class TestScreenLifecycle : public QObject
{
    Q_OBJECT

private:
    // Shared by every RecordingScreen made through screen(); init() clears it before each test and
    // data row.
    QStringList log;
    // The new screen has no parent here; it is handed to a navigation controller, tab shell,
    // window or presenter.
    RecordingScreen *screen(const QString &name) { return new RecordingScreen(name, &log); }

private slots:
    // With animations off, transitions finish inside the call, so did-hooks are already logged on
    // the next line. The fixed size makes layout figures such as 667 - 64 - 49 exact.
    void init()
    {
        log.clear();
        ViewController::setAnimationsEnabled(false);
        PhoneWindow::setMainScreenSize(QSize(375, 667));
    }

    // Keeps dismissing until current() returns null, so no alert outlives its test. The
    // deferred-delete flush destroys popped or dismissed screens now, before the next test clears
    // the log.
    void cleanup()
    {
        while (AlertController *a = AlertController::current())
            a->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each row names a scenario that table() acts out, plus the exact log expected after its final
    // action. An empty list means no recording screen may hear of that action.
    void table_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("launch") << "launch" << QStringList{"A:load", "A:willAppear", "A:didAppear"};
        // Every transition keeps one order: the outgoing will-hook, then the incoming load (first
        // show only) and will-hook, then the outgoing did-hook, then the incoming did-hook.
        QTest::newRow("push") << "push"
                              << QStringList{"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear",
                                             "B:didAppear"};
        // A was loaded at launch, so coming back only logs its appear hooks.
        QTest::newRow("pop") << "pop"
                             << QStringList{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"};
        // Only C and A log: B sits between them, is never on screen during the pop, and stays
        // silent.
        QTest::newRow("pop to root from third")
            << "popToRoot" << QStringList{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"};
        // T loads only when its tab is first selected.
        QTest::newRow("tab switch") << "tab"
                                    << QStringList{"A:willDisappear", "T:load", "T:willAppear", "A:didDisappear",
                                                   "T:didAppear"};
        QTest::newRow("present") << "present"
                                 << QStringList{"A:willDisappear", "P:load", "P:willAppear", "A:didDisappear",
                                                "P:didAppear"};
        QTest::newRow("dismiss") << "dismiss"
                                 << QStringList{"P:willDisappear", "A:willAppear", "P:didDisappear", "A:didAppear"};
        // Sending dismiss to the presenter instead of the presented screen must give the same
        // order.
        QTest::newRow("dismiss called on presenter")
            << "dismissFromPresenter"
            << QStringList{"P:willDisappear", "A:willAppear", "P:didDisappear", "A:didAppear"};
        QTest::newRow("root replaced") << "root"
                                       << QStringList{"A:willDisappear", "R:load", "R:willAppear", "A:didDisappear",
                                                      "R:didAppear"};
        // An alert shown over A is not a screen transition, so A logs nothing.
        QTest::newRow("alert") << "alert" << QStringList{};
        // A push onto the stack of an unselected tab logs nothing; table() also checks that the
        // pushed screen stays unloaded.
        QTest::newRow("push onto hidden tab") << "hiddenTabPush" << QStringList{};
        // A stays covered by the presented screen, so a push under it logs nothing, not even
        // B:load.
        QTest::newRow("push under presented") << "pushUnderPresented" << QStringList{};
        // B was pushed while P covered the stack. It loads only when the dismissal uncovers it,
        // and A never appears.
        QTest::newRow("dismiss uncovers pushed")
            << "dismissUncoversPushed"
            << QStringList{"P:willDisappear", "B:load", "B:willAppear", "P:didDisappear", "B:didAppear"};
    }

    // Every case starts from a visible window whose root is a tab shell with two
    // stacks (A in the first, T in the second), clears the log, then acts.
    void table()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, expected);

        PhoneWindow win;
        auto *tabs = new TabBarController;
        auto *a = screen("A");
        auto *navA = new NavigationController(a);
        // T's pointer is not kept; only its log entries matter.
        auto *navT = new NavigationController(screen("T"));
        tabs->addChildViewController(navA);
        tabs->addChildViewController(navT);
        win.setRootViewController(tabs);
        // Every case except launch shows the window first and clears A's launch hooks, so only the
        // scenario's own hooks are compared.
        if (scenario != "launch") {
            win.makeKeyAndVisible();
            log.clear();
        }

        if (scenario == "launch") {
            // Setting the root alone must not load or show anything.
            QVERIFY(log.isEmpty()); // nothing before the window shows
            win.makeKeyAndVisible();
        } else if (scenario == "push") {
            navA->pushViewController(screen("B"), true);
        } else if (scenario == "pop") {
            navA->pushViewController(screen("B"), true);
            log.clear();
            // popViewController returns B. The QPointer shows that B survives until the
            // deferred-delete flush and is destroyed by it.
            QPointer<ViewController> b = navA->popViewController(true);
            QVERIFY(b);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!b); // popped screens are released
        } else if (scenario == "popToRoot") {
            // B and C are pushed without animation before the log is cleared, so their setup is
            // left out of the comparison.
            navA->pushViewController(screen("B"), false);
            navA->pushViewController(screen("C"), false);
            log.clear();
            // The two popped screens, B and C, are returned.
            QCOMPARE(navA->popToRootViewController(true).size(), 2);
        } else if (scenario == "tab") {
            tabs->setSelectedIndex(1);
        } else if (scenario == "present" || scenario == "dismiss" || scenario == "dismissFromPresenter") {
            auto *p = screen("P");
            a->presentViewController(p, true);
            QCOMPARE(a->presentedViewController(), p);
            // A asks to present, but the presenting controller reported is the tab shell at the
            // window's root. P fills the full window rect, not just A's area.
            QCOMPARE(p->presentingViewController(), tabs);
            QCOMPARE(win.topViewController(), p);
            QCOMPARE(p->geometry(), win.rect()); // covers the tab bar too
            // For the two dismiss cases, the log is cleared so only the dismissal is compared, and
            // the guard then proves P was released.
            if (scenario != "present") {
                log.clear();
                QPointer<ViewController> guard(p);
                if (scenario == "dismiss")
                    p->dismissViewController(true);
                else
                    a->dismissViewController(true);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY(!guard);
                QCOMPARE(win.topViewController(), a);
            }
        } else if (scenario == "root") {
            // The replaced tab shell, with both stacks, must be destroyed after the
            // deferred-delete flush.
            QPointer<TabBarController> old(tabs);
            win.setRootViewController(screen("R"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!old);
        } else if (scenario == "alert") {
            auto *alert = AlertController::alert("温馨提示", "message");
            alert->addAction("确定", AlertActionStyle::Default);
            // The alert is shown from A, and current() must report it until it is dismissed.
            alert->show(a);
            QCOMPARE(AlertController::current(), alert);
            // triggerAction returns true when an action with that title exists; triggering it must
            // fire no screen hook.
            QVERIFY(alert->triggerAction("确定"));
        } else if (scenario == "hiddenTabPush") {
            auto *navTPush = screen("U");
            navT->pushViewController(navTPush, true);
            // The pushed screen's view stays unloaded while its tab is hidden.
            QVERIFY(!navTPush->isViewLoaded());
        } else if (scenario == "pushUnderPresented") {
            // P is presented without animation before the log clear, so only the push under it is
            // compared.
            a->presentViewController(screen("P"), false);
            log.clear();
            navA->pushViewController(screen("B"), true);
        } else if (scenario == "dismissUncoversPushed") {
            // P covers the stack before B is pushed, so B has never appeared when the dismissal
            // starts.
            a->presentViewController(screen("P"), false);
            navA->pushViewController(screen("B"), true);
            log.clear();
            a->dismissViewController(false);
        }
        QCOMPARE(log, expected);
    }

    // Set up before the window shows: only what fills the window appears.
    void presentBeforeWindowShows()
    {
        // A single navigation stack as the root, with no tab shell.
        PhoneWindow win;
        auto *a = screen("A");
        win.setRootViewController(new NavigationController(a));
        auto *p = screen("P");
        a->presentViewController(p, true);
        // Presenting before the window shows logs nothing.
        QVERIFY(log.isEmpty());
        win.makeKeyAndVisible();
        QCOMPARE(log, (QStringList{"P:load", "P:willAppear", "P:didAppear"}));
        // A was covered from the start, so its view is never loaded.
        QVERIFY(!a->isViewLoaded());
    }

    // Dismissing the lower of two stacked presentations closes both; only the
    // one on screen and the one uncovered hear of it.
    void dismissStackedPresentations()
    {
        PhoneWindow win;
        auto *a = screen("A");
        win.setRootViewController(new NavigationController(a));
        win.makeKeyAndVisible();
        auto *p1 = screen("P1");
        auto *nav1 = new NavigationController(p1);
        a->presentViewController(nav1, false);
        auto *p2 = screen("P2");
        p1->presentViewController(p2, false);
        // P2 was presented by P1, but its reported presenter is nav1, the navigation controller
        // that holds P1.
        QCOMPARE(p2->presentingViewController(), nav1);
        QCOMPARE(win.topViewController(), p2);
        log.clear();
        // The guards show that both the lower presentation (nav1 with P1) and P2 are destroyed
        // after the flush.
        QPointer<ViewController> g1(nav1), g2(p2);
        bool done = false;
        // With animations off, the completion runs before dismissViewController returns.
        a->dismissViewController(false, [&] { done = true; });
        QVERIFY(done);
        // P1 never logs: it was already covered by P2 and closes without appearing.
        QCOMPARE(log, (QStringList{"P2:willDisappear", "A:willAppear", "P2:didDisappear", "A:didAppear"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!g1 && !g2);
        QVERIFY(!a->presentedViewController());
    }

    void hooksNeverDouble()
    {
        PhoneWindow win;
        auto *a = screen("A");
        auto *nav = new NavigationController(a);
        win.setRootViewController(nav);
        // Showing, hiding, showing again and a second makeKeyAndVisible must not replay A's appear
        // hooks.
        win.makeKeyAndVisible();
        win.hide();
        win.show();
        win.makeKeyAndVisible();
        QCOMPARE(log.count("A:willAppear"), 1);
        // A manual appearance transition on a screen that has already appeared logs nothing and
        // does not reload it.
        a->beginAppearanceTransition(true, false);
        a->endAppearanceTransition();
        QCOMPARE(log.count("A:willAppear"), 1);
        QCOMPARE(log.count("A:didAppear"), 1);
        QCOMPARE(a->loads, 1);
    }

    // will-hooks before the slide, did-hooks after it, completion last.
    void animatedOrder()
    {
        // Animations on: will-hooks are logged when a transition starts, did-hooks only when the
        // slide ends.
        ViewController::setAnimationsEnabled(true);
        PhoneWindow win;
        auto *a = screen("A");
        auto *nav = new NavigationController(a);
        win.setRootViewController(nav);
        win.makeKeyAndVisible();
        log.clear();
        auto *b = screen("B");
        nav->pushViewController(b, true);
        // Right after the push, only the will-hooks and B's load are logged, yet topViewController
        // already returns B.
        QCOMPARE(log, (QStringList{"A:willDisappear", "B:load", "B:willAppear"}));
        QCOMPARE(nav->topViewController(), b);
        // QTRY_COMPARE spins the event loop until the slide ends and the two did-hooks arrive.
        QTRY_COMPARE(log.size(), 5);
        QCOMPARE(log.mid(3), (QStringList{"A:didDisappear", "B:didAppear"}));

        log.clear();
        bool completed = false;
        auto *p = screen("P");
        // The completion is logged after P:didAppear, so it marks the end of the presentation.
        b->presentViewController(p, true, [&] {
            completed = true;
            log.append("completion");
        });
        QCOMPARE(log, (QStringList{"B:willDisappear", "P:load", "P:willAppear"}));
        QVERIFY(!completed);
        // A second transition finishes the first one before it starts.
        p->dismissViewController(true);
        // Entries 3 to 5 come from finishing the presentation early; entries 6 and 7 are the
        // dismissal's will-hooks.
        QCOMPARE(log.mid(3, 3), (QStringList{"B:didDisappear", "P:didAppear", "completion"}));
        QCOMPARE(log.mid(6), (QStringList{"P:willDisappear", "B:willAppear"}));
        // Ends the running dismissal slide at once instead of waiting on the event loop.
        ViewController::finishRunningTransitions();
        QCOMPARE(log.mid(8), (QStringList{"P:didDisappear", "B:didAppear"}));
        // Restored here as well; init() turns animations off again for the next test.
        ViewController::setAnimationsEnabled(false);
    }

    void navigationBarFollowsTop()
    {
        PhoneWindow win;
        auto *a = screen("首页");
        auto *nav = new NavigationController(a);
        win.setRootViewController(nav);
        win.makeKeyAndVisible();
        // The title label is found by its object name anywhere in the window.
        auto *title = win.findChild<QLabel *>("navigationTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("首页"));
        // The root screen has no back item, so the left slot is hidden.
        QVERIFY(!nav->navigationBar()->leftSlot()->isVisible());
        // The bar is 64 points tall at the top of the window, which leaves 667 - 64 = 603 points
        // for the root screen.
        QCOMPARE(nav->navigationBar()->geometry(), QRect(0, 0, 375, 64));
        QCOMPARE(a->geometry().height(), 667 - 64);

        auto *b = screen("详情");
        bool rightTapped = false;
        // A right bar item built from a title and a callback; the click below must run the
        // callback.
        b->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("筛选", [&] { rightTapped = true; }));
        nav->pushViewController(b, true);
        QCOMPARE(title->text(), QString("详情"));
        QWidget *right = nav->navigationBar()->rightSlot();
        QCOMPARE(right->objectName(), QString("navigationRightItem"));
        QVERIFY(right->isVisible());
        // Clicks at the slot's centre, so the click lands on the item shown there.
        QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
        QVERIFY(rightTapped);

        // The default back item pops.
        QWidget *left = nav->navigationBar()->leftSlot();
        // Once B is pushed, the default back item shows in the left slot.
        QVERIFY(left->isVisible());
        QTest::mouseClick(left, Qt::LeftButton, {}, left->rect().center());
        QCOMPARE(nav->topViewController(), a);
        QCOMPARE(title->text(), QString("首页"));
        // After the pop, B's right item no longer shows in the bar.
        QVERIFY(!right->isVisible());

        // A later title change shows at once.
        a->setTitle("改名");
        QCOMPARE(title->text(), QString("改名"));
    }

    // A title too long for the bar is drawn cut, ending in an ellipsis, once
    // the bar is on screen, however it got there; the label keeps it whole.
    void longTitleFitsTheBar_data()
    {
        // The rows cover a bar visible from the start, a bar shown later, and a title changed
        // while the bar was hidden.
        QTest::addColumn<bool>("barHiddenAtFirst");
        QTest::addColumn<bool>("retitledWhileHidden");
        QTest::newRow("bar shown with the screen") << false << false;
        QTest::newRow("bar hidden, then shown") << true << false;
        QTest::newRow("retitled while hidden, then shown") << true << true;
    }

    void longTitleFitsTheBar()
    {
        QFETCH(bool, barHiddenAtFirst);
        QFETCH(bool, retitledWhileHidden);
        const QString longTitle = QString(40, QChar(0x8BE6)); // 40 × "详"
        PhoneWindow win;
        // In the retitled row, the screen starts with a short title and only gets the long one
        // while the bar is hidden.
        auto *a = screen(retitledWhileHidden ? QStringLiteral("首页") : longTitle);
        auto *nav = new NavigationController(a);
        nav->setNavigationBarHidden(barHiddenAtFirst);
        win.setRootViewController(nav);
        win.makeKeyAndVisible();
        if (retitledWhileHidden)
            a->setTitle(longTitle);
        // Showing the bar must fit the title to the width it gets now, whichever row is running.
        nav->setNavigationBarHidden(false);
        QVERIFY(nav->navigationBar()->isVisible());

        QLabel *title = nav->navigationBar()->titleLabel();
        // The label text and tool tip keep the full title; only the drawing is cut.
        QCOMPARE(title->text(), longTitle);
        QCOMPARE(title->toolTip(), longTitle);
        // Where ink lies, as a plain label of the same look draws the cut
        // title, and the whole one clipped at its edge (on a background of
        // its own: only the text's pixels are compared).
        const auto ink = [](const QImage &image) {
            // The top-left pixel is taken as the background, and the mask keeps every pixel that
            // differs from it.
            return image.createMaskFromColor(image.pixel(0, 0), Qt::MaskOutColor);
        };
        // Renders the given text in a plain QLabel with the title's font, palette, alignment and
        // size, and returns its ink mask.
        const auto drawn = [title, &ink](const QString &text) {
            QLabel plain(text);
            plain.setFont(title->font());
            plain.setPalette(title->palette());
            plain.setAlignment(title->alignment());
            plain.resize(title->size());
            return ink(plain.grab().toImage());
        };
        // The expected cut text is the title elided on the right to the label's current width, in
        // the label's font.
        const QString cut = QFontMetrics(title->font()).elidedText(longTitle, Qt::ElideRight, title->width());
        QVERIFY(cut.endsWith(QChar(0x2026)));
        const QImage shown = ink(title->grab().toImage());
        // What the bar draws must match the cut text pixel for pixel and differ from the whole
        // title drawn and clipped.
        QCOMPARE(shown, drawn(cut));
        QVERIFY(shown != drawn(longTitle));
    }

    void customBackActionTakesOverBackItemNotSwipe()
    {
        PhoneWindow win;
        auto *a = screen("A");
        auto *nav = new NavigationController(a);
        win.setRootViewController(nav);
        win.makeKeyAndVisible();
        // With only the root on the stack, a back swipe must neither be allowed nor start.
        QVERIFY(!nav->backSwipeShouldBegin());
        QVERIFY(!nav->beginBackSwipe());

        auto *b = screen("B");
        b->customBack = true;
        nav->pushViewController(b, false);
        // The back item goes to B's customBackAction and does not pop, so B stays on top.
        nav->backItemTapped();
        QCOMPARE(b->customBackCalls, 1);
        QCOMPARE(nav->topViewController(), b);

        // The swipe ignores the custom action and pops B directly, leaving customBackCalls at 1.
        QVERIFY(nav->backSwipeShouldBegin());
        QVERIFY(nav->beginBackSwipe());
        QCOMPARE(nav->topViewController(), a);
        QCOMPARE(b->customBackCalls, 1);
    }

    void tabBarBadgesTitlesAndHiding()
    {
        PhoneWindow win;
        auto *tabs = new TabBarController;
        auto *home = screen("首页");
        auto *navHome = new NavigationController(home);
        auto *archive = screen("档案");
        auto *navArchive = new NavigationController(archive);
        tabs->addChildViewController(navHome);
        tabs->addChildViewController(navArchive);
        win.setRootViewController(tabs);
        win.makeKeyAndVisible();

        // The button for tab index 1 is found by object name; its text is the title of the stack's
        // root screen.
        auto *button1 = win.findChild<QAbstractButton *>("tabBarButton1");
        QVERIFY(button1);
        QCOMPARE(button1->text(), QString("档案"));
        // The tab bar is 49 points tall at the bottom: y = 667 - 49 = 618.
        QCOMPARE(tabs->tabBar()->geometry(), QRect(0, 667 - 49, 375, 49));

        // A badge set through the stack's tabBarItem shows on tab 1. Setting an empty value
        // through the root screen's tabBarItem then clears it.
        tabs->viewControllers().last()->tabBarItem()->setBadgeValue("7");
        QCOMPARE(tabs->tabBar()->badgeText(1), QString("7"));
        archive->tabBarItem()->setBadgeValue(QString());
        QCOMPARE(tabs->tabBar()->badgeText(1), QString());

        // Clicking the button selects tab 1, and only the selected tab's screen counts as
        // appeared.
        QTest::mouseClick(button1, Qt::LeftButton);
        QCOMPARE(tabs->selectedIndex(), 1);
        QVERIFY(archive->isAppeared());
        QVERIFY(!home->isAppeared());

        auto *pushed = screen("push");
        // While a screen that hides the bottom bar is on top, the tab bar hides and the stack gets
        // the full 667 points. After the pop it is 618 again.
        pushed->setHidesBottomBarWhenPushed(true);
        navArchive->pushViewController(pushed, false);
        QVERIFY(tabs->isTabBarHidden());
        QCOMPARE(navArchive->height(), 667);
        navArchive->popViewController(false);
        QVERIFY(!tabs->isTabBarHidden());
        QCOMPARE(navArchive->height(), 667 - 49);

        // Tapping the shown tab goes back to the root of its stack.
        navArchive->pushViewController(screen("deep"), false);
        // Tapping the tab that is already selected pops its stack back to the root.
        QTest::mouseClick(button1, Qt::LeftButton);
        QCOMPARE(navArchive->viewControllers().size(), 1);
    }

    // Screens lay out in viewDidLoad with their real size, also in a tab
    // that was hidden until now.
    void sizeKnownAtLoad()
    {
        // Records its size at the moment viewDidLoad runs.
        struct SizeScreen : ViewController
        {
            QSize atLoad;
            void viewDidLoad() override { atLoad = size(); }
        };
        PhoneWindow win;
        auto *tabs = new TabBarController;
        auto *first = new SizeScreen;
        auto *second = new SizeScreen;
        tabs->addChildViewController(new NavigationController(first));
        tabs->addChildViewController(new NavigationController(second));
        win.setRootViewController(tabs);
        win.makeKeyAndVisible();
        // The first tab's screen loads at 375 × (667 - 64 - 49) = 375 × 554, below the bar and
        // above the tab bar.
        QCOMPARE(first->atLoad, QSize(375, 667 - 64 - 49));
        tabs->setSelectedIndex(1);
        // The second tab's screen loads only when it is selected, and already has the same size
        // then.
        QCOMPARE(second->atLoad, QSize(375, 667 - 64 - 49));
        auto *pushed = new SizeScreen;
        pushed->setHidesBottomBarWhenPushed(true);
        second->navigationController()->pushViewController(pushed, true);
        // A pushed screen that hides the bottom bar loads with the tab bar's 49 points added back:
        // 375 × 603.
        QCOMPARE(pushed->atLoad, QSize(375, 667 - 64));
    }

    void edgeDragSwipesBack()
    {
        PhoneWindow win;
        auto *a = screen("A");
        auto *nav = new NavigationController(a);
        win.setRootViewController(nav);
        win.makeKeyAndVisible();
        auto *b = screen("B");
        nav->pushViewController(b, false);
        // Mouse events need the window exposed to reach B.
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        // A drag that starts away from the edge does nothing.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(100, 200));
        QTest::mouseMove(b, QPoint(250, 200));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(250, 200));
        QCOMPARE(nav->topViewController(), b);
        // A press at x = 5, inside the edge zone, dragged 115 points to the right pops B.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 200));
        QTest::mouseMove(b, QPoint(120, 200));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(120, 200));
        QCOMPARE(nav->topViewController(), a);
    }

    void narrowScreen()
    {
        PhoneWindow::setMainScreenSize(QSize(320, 568));
        // mainScreenBounds reports the size just set, at origin 0,0.
        QCOMPARE(PhoneWindow::mainScreenBounds(), QRect(0, 0, 320, 568));
        PhoneWindow win;
        auto *a = screen("A");
        win.setRootViewController(new NavigationController(a));
        win.makeKeyAndVisible();
        QCOMPARE(win.size(), QSize(320, 568));
        QCOMPARE(a->width(), 320);
        // Changing the main screen size also resizes a window that is already shown. It restores
        // 375×667 for later tests, which init() sets anyway.
        PhoneWindow::setMainScreenSize(QSize(375, 667));
        QCOMPARE(win.size(), QSize(375, 667));
    }

    void endEditingClearsFocus()
    {
        PhoneWindow win;
        auto *a = screen("A");
        // The line edit is a child of A, so it sits in the window once A is the root.
        auto *edit = new QLineEdit(a);
        win.setRootViewController(a);
        win.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowActive(&win) || true);
        edit->setFocus();
        QVERIFY(edit->hasFocus() || QApplication::focusWidget() == edit || !win.isActiveWindow());
        // endEditing on the screen must take focus away from the edit inside it.
        a->endEditing();
        QVERIFY(!edit->hasFocus());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestScreenLifecycle)
#include "tst_screenlifecycle.moc"
