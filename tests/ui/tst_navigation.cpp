/*
 * Qt Test suite that builds navigation stacks, tab shells and modal presentations inside a
 * PhoneWindow and checks how they behave. LoggingScreen writes each appearance hook to the shared
 * m_log, and entriesOf() pulls one screen's hooks back out in order, so each test can compare
 * exact call sequences. init() resets the state that tests share: animations off, an empty log, no
 * stored message count, an empty ScreenRegistry and no count-request hook. cleanup() deletes the
 * window, which takes the controller tree with it. Tests that need a running slide turn animations
 * on and call ViewController::finishRunningTransitions() before checking the final state.
 */
#include "BarButtonItem.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "BackAction.h"
#include "BarButtonItemExtension.h"
#include "NavigationBarExtension.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "TabBar.h"
#include "TabBarItem.h"
#include "UserDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A screen that writes its appearance calls to a shared log as "<name>.<hook>".
class LoggingScreen : public ViewController
{
public:
    // The name doubles as objectName and title, so tests can find the window's top screen by
    // objectName() and read it back as the bar title; a null log turns logging off.
    LoggingScreen(const QString &name, QStringList *log, bool customBack = false)
        : m_name(name)
        , m_log(log)
        , m_customBack(customBack)
    {
        setObjectName(name);
        setTitle(name);
    }

    // When this returns true, the back item calls customBackAction() instead of popping;
    // customBackCount records how many times that happened.
    bool respondsToCustomBackAction() const override { return m_customBack; }
    void customBackAction() override { ++customBackCount; }

    int customBackCount = 0;

protected:
    void viewDidLoad() override { note(QStringLiteral("load")); }
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

private:
    // Screens built with a null log skip this, and entries look like "A.willAppear".
    void note(const QString &hook)
    {
        if (m_log)
            m_log->append(m_name + QLatin1Char('.') + hook);
    }

    QString m_name;
    QStringList *m_log;
    bool m_customBack;
};

// The log entries of one screen, in order.
QStringList entriesOf(const QStringList &log, const QString &name)
{
    QStringList out;
    for (const QString &entry : log) {
        // The trailing dot keeps "A" from matching entries of a screen named "AB". For example,
        // log {"A.load", "B.load", "A.willAppear"} with name "A" gives {"load", "willAppear"}.
        if (entry.startsWith(name + QLatin1Char('.')))
            out << entry.mid(name.size() + 1);
    }
    return out;
}

QAbstractButton *backButtonOf(NavigationController *nav)
{
    // Returns null when the bar has no back button, which lets tests assert that a root screen has
    // none.
    return nav->navigationBar()->findChild<QAbstractButton *>(
        QString::fromLatin1(QXNavigationController::kBackButtonName));
}

} // namespace

// QtTest calls initTestCase() once, then wraps every other private slot in init() and cleanup();
// each *_data slot supplies the rows for the slot of the same name.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pushAndPopDriveTheLifeCycle();
    void tabSwitchDrivesTheLifeCycle();
    void presentAndDismissDriveTheLifeCycle();
    void pushedScreensGetTheBackItemAndHideTheTabBar();
    void backItemPopsAndClosesTheKeyboard();
    void customBackActionAloneDecides();
    void backSwipe_data();
    void backSwipe();
    void pushWithoutAnimationStillAnimates();
    void barLook();
    void tabShell();
    void messageBadge_data();
    void messageBadge();
    void barButtonItems();
    void backAction_data();
    void backAction();
    void placeholderAlwaysHasAWayBack();

private:
    PhoneWindow *showInWindow(ViewController *root);

    // Shared by every LoggingScreen a test creates, so cross-screen order can be checked.
    QStringList m_log;
    // A QPointer, so cleanup()'s delete does nothing once the window has already been deleted, as
    // pushWithoutAnimationStillAnimates does part-way through.
    QPointer<PhoneWindow> m_window;
};

void TestNavigation::initTestCase()
{
    // Qt's test mode sends writable standard locations to test directories, so files written
    // during the run stay out of the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestNavigation::init()
{
    // With animations off, push, pop, present and dismiss finish before they return, so hooks and
    // completions can be checked on the next line.
    ViewController::setAnimationsEnabled(false);
    m_log.clear();
    // Clears the message-count key, registered screens and count-request hook, because earlier
    // tests set all three.
    UserDefaults::standard()->removeObjectForKey(QStringLiteral("newMsgCount"));
    ScreenRegistry::shared()->clear();
    QXTabBarController::setNewMessageCountRequest({});
}

void TestNavigation::cleanup()
{
    delete m_window;
    // Some tests turn animations on; this keeps that from leaking into the next test.
    ViewController::setAnimationsEnabled(false);
}

PhoneWindow *TestNavigation::showInWindow(ViewController *root)
{
    m_window = new PhoneWindow;
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    // Lets pending events run once so the window is shown before the test asserts anything.
    QCoreApplication::processEvents();
    return m_window;
}

void TestNavigation::pushAndPopDriveTheLifeCycle()
{
    auto *a = new LoggingScreen(QStringLiteral("A"), &m_log);
    auto *nav = new QXNavigationController(a);
    showInWindow(nav);
    QCOMPARE(entriesOf(m_log, "A"), (QStringList{"load", "willAppear", "didAppear"}));

    m_log.clear();
    auto *b = new LoggingScreen(QStringLiteral("B"), &m_log);
    // Animations are off, so both screens' hooks are already logged when this returns, even though
    // true is passed.
    nav->pushViewController(b, true);
    QCOMPARE(entriesOf(m_log, "A"), (QStringList{"willDisappear", "didDisappear"}));
    QCOMPARE(entriesOf(m_log, "B"), (QStringList{"load", "willAppear", "didAppear"}));
    QCOMPARE(nav->topViewController(), b);

    m_log.clear();
    // The popped screen may be released later through the event loop, so QTRY_VERIFY keeps
    // processing events until the pointer goes null.
    QPointer<LoggingScreen> popped = b;
    nav->back();
    QCOMPARE(entriesOf(m_log, "B"), (QStringList{"willDisappear", "didDisappear"}));
    QCOMPARE(entriesOf(m_log, "A"), (QStringList{"willAppear", "didAppear"}));
    QCOMPARE(nav->viewControllers(), QList<ViewController *>{a});
    // Popped screens are released.
    QTRY_VERIFY(popped.isNull());
}

void TestNavigation::tabSwitchDrivesTheLifeCycle()
{
    // Registers a logging factory under each tab's class name, so every tab root logs under that
    // name.
    for (const QXTabBarController::Tab &tab : QXTabBarController::tabs()) {
        const QString name = QString::fromLatin1(tab.className);
        ScreenRegistry::shared()->registerScreen(
            name, [this, name](const QVariantMap &) { return new LoggingScreen(name, &m_log); });
    }
    auto *shell = new QXTabBarController;
    showInWindow(shell);
    QCOMPARE(shell->selectedIndex(), 0);
    QCOMPARE(entriesOf(m_log, "VLMHomeViewController"), (QStringList{"load", "willAppear", "didAppear"}));
    // Tab roots other than the selected one are not loaded until their tab is chosen.
    QVERIFY(entriesOf(m_log, "VLMAccountViewController").isEmpty());

    m_log.clear();
    // Tab buttons are named "tabBarButton" plus their index, so this taps the second tab.
    QTest::mouseClick(shell->tabBar()->findChild<QAbstractButton *>(QStringLiteral("tabBarButton1")), Qt::LeftButton);
    QCOMPARE(shell->selectedIndex(), 1);
    QCOMPARE(entriesOf(m_log, "VLMHomeViewController"), (QStringList{"willDisappear", "didDisappear"}));
    QCOMPARE(entriesOf(m_log, "VLMAccountViewController"), (QStringList{"load", "willAppear", "didAppear"}));
}

void TestNavigation::presentAndDismissDriveTheLifeCycle()
{
    auto *a = new LoggingScreen(QStringLiteral("A"), &m_log);
    showInWindow(new QXNavigationController(a));

    m_log.clear();
    auto *c = new LoggingScreen(QStringLiteral("C"), &m_log);
    auto *modal = new QXNavigationController(c);
    bool presented = false;
    // With animations off, the completion runs before presentViewController returns.
    a->presentViewController(modal, true, [&] { presented = true; });
    QVERIFY(presented);
    QCOMPARE(entriesOf(m_log, "C"), (QStringList{"load", "willAppear", "didAppear"}));
    // The window reports the presented stack's top screen c, not the modal controller that wraps
    // it.
    QCOMPARE(m_window->topViewController(), c);

    m_log.clear();
    bool dismissed = false;
    c->dismissViewController(true, [&] { dismissed = true; });
    QVERIFY(dismissed);
    QCOMPARE(entriesOf(m_log, "C"), (QStringList{"willDisappear", "didDisappear"}));
    QCOMPARE(m_window->topViewController(), a);
}

void TestNavigation::pushedScreensGetTheBackItemAndHideTheTabBar()
{
    ScreenRegistry::shared()->registerScreen(QStringLiteral("VLMHomeViewController"), [this](const QVariantMap &) {
        return new LoggingScreen(QStringLiteral("home"), &m_log);
    });
    auto *shell = new QXTabBarController;
    showInWindow(shell);
    // Every tab holds a QXNavigationController with the tab's screen as its root.
    auto *nav = qobject_cast<QXNavigationController *>(shell->selectedViewController());
    QVERIFY(nav);
    ViewController *root = nav->topViewController();

    // The first screen of a stack keeps the tab bar and has no back item.
    QVERIFY(!root->navigationItem()->leftBarButtonItem());
    QVERIFY(!root->hidesBottomBarWhenPushed());
    QVERIFY(!shell->isTabBarHidden());
    QVERIFY(!backButtonOf(nav));

    auto *second = new LoggingScreen(QStringLiteral("second"), &m_log);
    nav->pushViewController(second, false);
    // Each push onto a non-empty stack sets hidesBottomBarWhenPushed and a back item on the pushed
    // screen, and the shell hides its tab bar.
    QVERIFY(second->hidesBottomBarWhenPushed());
    QVERIFY(second->navigationItem()->leftBarButtonItem());
    QVERIFY(shell->isTabBarHidden());
    QAbstractButton *back = backButtonOf(nav);
    QVERIFY(back);
    // The same 60 by 40 size that BarButtonItemExtension gives a left item in barButtonItems().
    QCOMPARE(back->size(), QSize(60, 40));

    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(nav->topViewController(), root);
    QVERIFY(!shell->isTabBarHidden());

    // A stack that starts empty: its first pushed screen is its root.
    auto *empty = new QXNavigationController;
    auto *first = new LoggingScreen(QStringLiteral("first"), nullptr);
    empty->pushViewController(first, true);
    QVERIFY(!first->navigationItem()->leftBarButtonItem());
    QVERIFY(!first->hidesBottomBarWhenPushed());
    delete empty;
}

void TestNavigation::backItemPopsAndClosesTheKeyboard()
{
    auto *a = new LoggingScreen(QStringLiteral("A"), &m_log);
    auto *nav = new QXNavigationController(a);
    showInWindow(nav);
    auto *b = new LoggingScreen(QStringLiteral("B"), &m_log);
    auto *field = new QLineEdit(b);
    nav->pushViewController(b, true);
    // The window has to be active before the field can take focus; QTRY_VERIFY waits until it has.
    m_window->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    // With the slide running the screen is still shown, so only the back
    // item itself can have taken the focus away (the keyboard closed).
    ViewController::setAnimationsEnabled(true);
    nav->back();
    QVERIFY(b->isVisible());
    QVERIFY(!field->hasFocus());
    // Ends the slide so the pop is complete before the stack is checked.
    ViewController::finishRunningTransitions();
    QCOMPARE(nav->viewControllers(), QList<ViewController *>{a});
}

void TestNavigation::customBackActionAloneDecides()
{
    auto *a = new LoggingScreen(QStringLiteral("A"), &m_log);
    auto *nav = new QXNavigationController(a);
    showInWindow(nav);
    auto *custom = new LoggingScreen(QStringLiteral("custom"), &m_log, true);
    nav->pushViewController(custom, true);

    // The click only bumps the counter; the custom screen stays on top.
    QTest::mouseClick(backButtonOf(nav), Qt::LeftButton);
    QCOMPARE(custom->customBackCount, 1);
    QCOMPARE(nav->topViewController(), custom);

    // The platform's own back path goes through the same rule.
    nav->backItemTapped();
    QCOMPARE(custom->customBackCount, 2);
    QCOMPARE(nav->viewControllers().size(), 2);
}

void TestNavigation::backSwipe_data()
{
    // depth is the number of screens on the stack, customBack marks its top screen and pops is the
    // expected result.
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("customBack");
    QTest::addColumn<bool>("pops");
    QTest::newRow("root only") << 1 << false << false;
    QTest::newRow("two screens") << 2 << false << true;
    QTest::newRow("three screens") << 3 << false << true;
    // The swipe pops a screen that takes over its back item all the same.
    QTest::newRow("custom back on top") << 2 << true << true;
}

void TestNavigation::backSwipe()
{
    QFETCH(int, depth);
    QFETCH(bool, customBack);
    QFETCH(bool, pops);

    auto *nav = new QXNavigationController(new LoggingScreen(QStringLiteral("s0"), nullptr));
    showInWindow(nav);
    LoggingScreen *top = nullptr;
    // Depth 3, for example, gives s0 as root, then s1 and s2, with only s2 taking the customBack
    // flag.
    for (int i = 1; i < depth; ++i) {
        top = new LoggingScreen(QStringLiteral("s%1").arg(i), nullptr, customBack && i == depth - 1);
        nav->pushViewController(top, true);
    }
    // A swipe may start only above the root; beginBackSwipe() reports whether it popped.
    QCOMPARE(nav->backSwipeShouldBegin(), depth > 1);
    QCOMPARE(nav->beginBackSwipe(), pops);
    QCOMPARE(nav->viewControllers().size(), pops ? depth - 1 : depth);
    // top stays null for depth 1. The swipe pops without calling customBackAction().
    if (top && customBack)
        QCOMPARE(top->customBackCount, 0);
}

void TestNavigation::pushWithoutAnimationStillAnimates()
{
    // Stays on for the whole test; cleanup() turns it off again.
    ViewController::setAnimationsEnabled(true);

    // The platform's controller honours the flag...
    auto *plain = new NavigationController(new LoggingScreen(QStringLiteral("p0"), nullptr));
    showInWindow(plain);
    auto *p1 = new LoggingScreen(QStringLiteral("p1"), nullptr);
    // The plain controller honours false, so p1 has already appeared.
    plain->pushViewController(p1, false);
    QCOMPARE(p1->appearanceState(), ViewController::AppearanceState::Appeared);
    // The QPointer goes null here, and showInWindow() below creates a new window.
    delete m_window;

    // ...this one slides in every time.
    auto *nav = new QXNavigationController(new LoggingScreen(QStringLiteral("q0"), nullptr));
    showInWindow(nav);
    auto *q1 = new LoggingScreen(QStringLiteral("q1"), nullptr);
    // Slides in despite false, so q1 is still Appearing until the transition is finished.
    nav->pushViewController(q1, false);
    QCOMPARE(q1->appearanceState(), ViewController::AppearanceState::Appearing);
    ViewController::finishRunningTransitions();
    QCOMPARE(q1->appearanceState(), ViewController::AppearanceState::Appeared);
}

void TestNavigation::barLook()
{
    auto *nav = new QXNavigationController(new LoggingScreen(QStringLiteral("A"), nullptr));
    showInWindow(nav);
    NavigationBar *bar = nav->navigationBar();
    // The overlay repeats the bar colour and is 64 px tall across the bar's full width.
    QCOMPARE(bar->barColor(), QColor(177, 51, 200));
    QWidget *overlay = NavigationBarExtension::overlay(bar);
    QVERIFY(overlay);
    QCOMPARE(overlay->palette().color(QPalette::Window), QColor(177, 51, 200));
    // The colour also fills the status strip, across the whole bar.
    QCOMPARE(overlay->geometry(), QRect(0, 0, bar->width(), 64));

    // A second call recolours the same overlay.
    NavigationBarExtension::qx_setBackgroundColor(bar, Qt::black);
    QCOMPARE(NavigationBarExtension::overlay(bar), overlay);
    QCOMPARE(overlay->palette().color(QPalette::Window), QColor(Qt::black));

    // The bar's title label shows the top screen's title in bold at 17 px.
    QLabel *title = bar->findChild<QLabel *>(QStringLiteral("navigationTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("A"));
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pixelSize(), 17);
}

void TestNavigation::tabShell()
{
    auto *shell = new QXTabBarController;
    showInWindow(shell);
    // Expected titles and screen class names, listed in tab order.
    const QStringList titles{"首页", "账户", "财务", "档案"};
    const QStringList classes{"VLMHomeViewController", "VLMAccountViewController", "VLMFinanceViewController",
                              "VLMArchiveViewController"};
    QCOMPARE(shell->viewControllers().size(), 4);
    QCOMPARE(shell->selectedIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        auto *nav = qobject_cast<QXNavigationController *>(shell->viewControllers().at(i));
        QVERIFY(nav);
        // init() emptied the registry, so every tab root comes out as a PlaceholderViewController
        // that keeps its screen class name.
        auto *root = qobject_cast<PlaceholderViewController *>(nav->viewControllers().value(0));
        QVERIFY(root);
        QCOMPARE(root->screenClassName(), classes.at(i));
        QCOMPARE(root->title(), titles.at(i));
        QCOMPARE(nav->tabBarItem()->title(), titles.at(i));
    }
    // Unselected titles use one colour; the selected title uses the same colour as the navigation
    // bar.
    QCOMPARE(shell->tabBar()->titleColor(), QColor(153, 153, 153));
    QCOMPARE(shell->tabBar()->selectedTitleColor(), QColor(177, 51, 200));
}

void TestNavigation::messageBadge_data()
{
    // Only a positive integer gives badge text; absent, zero, negative and non-numeric values all
    // give an empty string.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("badge");
    QTest::newRow("absent") << QVariant() << QString();
    QTest::newRow("zero") << QVariant(0) << QString();
    QTest::newRow("negative") << QVariant(-2) << QString();
    QTest::newRow("one") << QVariant(1) << QStringLiteral("1");
    QTest::newRow("seven") << QVariant(7) << QStringLiteral("7");
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << QString();
}

void TestNavigation::messageBadge()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, badge);

    auto *shell = new QXTabBarController;
    showInWindow(shell);
    TabBarItem *archive = shell->viewControllers().last()->tabBarItem();
    // Seeding "99" first shows that applying the count overwrites it, and clears it for the empty
    // rows.
    archive->setBadgeValue(QStringLiteral("99"));
    UserDefaults::standard()->setObject(stored, QStringLiteral("newMsgCount"));

    int requests = 0;
    // Counts how often applyMessageBadge() asks for a new count.
    QXTabBarController::setNewMessageCountRequest([&] { ++requests; });
    // Any of the four roots applies it; the badge is always the fourth tab's.
    auto *accountNav = qobject_cast<NavigationController *>(shell->viewControllers().at(1));
    // Applied from the second tab's root, yet only the fourth tab's item changes, and the tab
    // bar's badgeText(3) matches it.
    QXTabBarController::applyMessageBadge(accountNav->viewControllers().first());
    QCOMPARE(requests, 1);
    QCOMPARE(archive->badgeValue(), badge);
    QCOMPARE(shell->tabBar()->badgeText(3), badge);
    QCOMPARE(shell->viewControllers().at(1)->tabBarItem()->badgeValue(), QString());

    // A screen outside a tab shell asks for the count and changes nothing.
    LoggingScreen loose(QStringLiteral("loose"), nullptr);
    QXTabBarController::applyMessageBadge(&loose);
    QCOMPARE(requests, 2);
}

void TestNavigation::barButtonItems()
{
    // The actions are tied to this object's lifetime; see the short-lived target below.
    QObject target;
    int fired = 0;
    // Called with two image names, this builds an ImageButton custom view that is 60 by 40 and
    // aligned left.
    BarButtonItem *left = BarButtonItemExtension::leftItemWithTarget(
        &target, [&] { ++fired; }, QStringLiteral("nav_back"), QStringLiteral("nav_back"));
    auto *leftButton = qobject_cast<ImageButton *>(left->customView());
    QVERIFY(leftButton);
    QCOMPARE(leftButton->size(), QSize(60, 40));
    QVERIFY(leftButton->contentAlignment() & Qt::AlignLeft);
    QTest::mouseClick(leftButton, Qt::LeftButton);
    QCOMPARE(fired, 1);

    BarButtonItem *right = BarButtonItemExtension::rightItemWithTarget(
        &target, [&] { ++fired; }, QStringLiteral("a"), QStringLiteral("b"));
    auto *rightButton = qobject_cast<ImageButton *>(right->customView());
    QVERIFY(rightButton->contentAlignment() & Qt::AlignRight);

    // With a single string, the item carries a title and no custom view, and trigger() runs its
    // action, so fired reaches 2.
    BarButtonItem *titled = BarButtonItemExtension::itemWithTarget(
        &target, [&] { ++fired; }, QStringLiteral("筛选"));
    QVERIFY(!titled->customView());
    QCOMPARE(titled->title(), QStringLiteral("筛选"));
    titled->trigger();
    QCOMPARE(fired, 2);

    // Once the target is gone the actions no longer run.
    {
        auto *shortLived = new QObject;
        // Called with two strings, itemWithTarget builds an image button; the test clicks that
        // button after its target is gone.
        BarButtonItem *orphan = BarButtonItemExtension::itemWithTarget(
            shortLived, [&] { ++fired; }, QStringLiteral("x"), QStringLiteral("x"));
        // Once the target is deleted, the click leaves fired at 2.
        delete shortLived;
        QTest::mouseClick(orphan->customView(), Qt::LeftButton);
        QCOMPARE(fired, 2);
        delete orphan->customView();
        delete orphan;
    }
    // None of these items or buttons sit in a window, so the test deletes them itself.
    delete leftButton;
    delete left;
    delete rightButton;
    delete right;
    delete titled;
}

void TestNavigation::backAction_data()
{
    QTest::addColumn<bool>("presented"); // the screen's stack was presented over the tab stack
    QTest::addColumn<bool>("pushed");    // the screen lies over another in its stack
    QTest::addColumn<bool>("mark");      // "push" holds "push"
    QTest::addColumn<QString>("top");    // the window's top screen afterwards

    QTest::newRow("pushed") << false << true << false << "root";
    // A mark left by a reload is cleared, and the tap still goes back.
    QTest::newRow("pushed, marked") << false << true << true << "root";
    QTest::newRow("presented") << true << false << false << "root";
    QTest::newRow("presented, marked") << true << false << true << "root";
    QTest::newRow("pushed in a presented stack") << true << true << false << "modalRoot";
    // Opened from a notification and pushed on: the whole presented stack closes.
    QTest::newRow("pushed in a presented stack, marked") << true << true << true << "root";
}

void TestNavigation::backAction()
{
    QFETCH(bool, presented);
    QFETCH(bool, pushed);
    QFETCH(bool, mark);
    QFETCH(QString, top);

    UserDefaults *defaults = UserDefaults::standard();
    // The "push" key holds "push" when the row is marked and an empty string otherwise; every row
    // expects it to be empty afterwards.
    defaults->setObject(mark ? QStringLiteral("push") : QStringLiteral(""), QStringLiteral("push"));
    auto *root = new LoggingScreen(QStringLiteral("root"), nullptr);
    auto *nav = new QXNavigationController(root);
    showInWindow(nav);
    NavigationController *stack = nav;
    // Presented rows put a modal stack over root; the other rows push "below" so the screen sits
    // above it in the same stack.
    if (presented) {
        stack = new QXNavigationController(new LoggingScreen(QStringLiteral("modalRoot"), nullptr));
        root->presentViewController(stack, true);
    } else {
        nav->pushViewController(new LoggingScreen(QStringLiteral("below"), nullptr), true);
    }
    ViewController *screen = stack->topViewController();
    // For pushed rows, "screen" goes onto whichever stack was chosen. For example, the presented,
    // pushed, unmarked row pops back to modalRoot, while the marked row closes the whole modal and
    // leaves root on top.
    if (pushed) {
        screen = new LoggingScreen(QStringLiteral("screen"), nullptr);
        stack->pushViewController(screen, true);
    }
    // Here the stack is root, below, screen, so going back lands on below and the table's value is
    // replaced.
    if (!presented && pushed)
        top = QStringLiteral("below");

    BackAction::backFromNotification(screen);
    // Presentations and pushes here were animated, so all transitions are finished before the top
    // screen is read.
    ViewController::finishRunningTransitions();

    QCOMPARE(m_window->topViewController()->objectName(), top);
    QCOMPARE(defaults->stringForKey(QStringLiteral("push")), QString());
}

void TestNavigation::placeholderAlwaysHasAWayBack()
{
    // The login screen hides the bar; a screen not built yet shows it again,
    // with the back item.
    auto *login = new LoggingScreen(QStringLiteral("login"), nullptr);
    auto *nav = new QXNavigationController(login);
    showInWindow(nav);
    // The bar is hidden for login, and the pushed placeholder shows it again.
    nav->setNavigationBarHidden(true);
    // "NotBuiltYet" is never registered, so the registry hands back a placeholder screen.
    nav->pushViewController(ScreenRegistry::shared()->create(QStringLiteral("NotBuiltYet")), true);
    QVERIFY(!nav->isNavigationBarHidden());
    QAbstractButton *back = backButtonOf(nav);
    QVERIFY(back);
    QTest::mouseClick(back, Qt::LeftButton);
    ViewController::finishRunningTransitions();
    QCOMPARE(nav->topViewController(), login);

    // Presented as the first screen of its own stack: its back item closes the stack.
    ScreenRegistry::shared()->registerPlaceholder(QStringLiteral("NotBuiltEither"), QStringLiteral("消息"));
    auto *modal = new QXNavigationController(ScreenRegistry::shared()->create(QStringLiteral("NotBuiltEither")));
    login->presentViewController(modal, true);
    QCOMPARE(modal->topViewController()->title(), QStringLiteral("消息"));
    QVERIFY(!modal->isNavigationBarHidden());
    // As the first screen of a presented stack, the placeholder puts its own button in the bar,
    // and clicking it dismisses the modal.
    auto *close = modal->navigationBar()->findChild<QAbstractButton *>(QStringLiteral("placeholderBackButton"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    ViewController::finishRunningTransitions();
    QCOMPARE(m_window->topViewController(), login);
}

// QTEST_MAIN supplies main(); the moc include is needed because this Q_OBJECT class is declared in
// the .cpp file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
