/*
 * Drives the app the way a new user would: launch, log in, reach the tab shell, then open three
 * screens from the home grid, all against a LocalService started once for the suite. homeStack
 * finds the navigation controller of the selected tab under the window's root. It returns null
 * until login has replaced the root with the tab shell, so polling it shows when login has
 * finished. The single test types the credentials and waits for that swap. Then, for each grid
 * button in turn, it scrolls the home list to the grid, clicks, checks the pushed screen's title
 * and one loaded value, and pops back without animation before the next.
 */
#include "AlertController.h"
#include "LocalService.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "AppScreens.h"
#include "QXMaskView.h"
#include "QXTabBarController.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"
#include "VLMHOfferViewController.h"
#include "VLMHomeViewController.h"
#include "VLMHReceviceViewController.h"
#include "VLMLoginViewController.h"
#include "VLMUserManager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// A newcomer's road: launch, log in, the tab shell, the home entries to the
// grab area and the two money forms, all against the local service.
class TestMainRoad : public QObject
{
    Q_OBJECT

    LocalService m_service;

    static NavigationController *homeStack(PhoneWindow *window)
    {
        // While the root is still the login navigation controller, this cast fails and the result
        // is null.
        auto *shell = qobject_cast<QXTabBarController *>(window->rootViewController());
        return shell ? qobject_cast<NavigationController *>(shell->selectedViewController()) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Puts the service's own error text in the failure message, so a failed start reports its
        // reason.
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        ViewController::setAnimationsEnabled(false);
        AppScreens::registerAll();
    }

    void launchLogInAndOpenTheMainScreens()
    {
        VLMAppDelegate delegate;
        QVERIFY(delegate.didFinishLaunchingWithOptions({}));
        PhoneWindow *window = delegate.window();
        auto *loginNav = qobject_cast<NavigationController *>(window->rootViewController());
        QVERIFY(loginNav);
        auto *login = qobject_cast<VLMLoginViewController *>(loginNav->topViewController());
        QVERIFY(login);

        QTest::keyClicks(login->phoneTf(), QStringLiteral("13800000001"));
        QTest::keyClicks(login->pwdTf(), QStringLiteral("abc123"));
        QTest::keyClick(login->pwdTf(), Qt::Key_Return); // the return key logs in from the password field
        // Waits up to 5000 ms, because login finishes only after the local service answers and the
        // root is replaced.
        QTRY_VERIFY_WITH_TIMEOUT(homeStack(window), 5000);
        // Checks that the account is stored as well, not just that the screen changed.
        QVERIFY(VLMUserManager::account());

        NavigationController *home = homeStack(window);
        auto *homeTab = qobject_cast<VLMHomeViewController *>(home->topViewController());
        QVERIFY(homeTab);
        // The grid is a row of the home list, below the announcements: scroll
        // to it as a member would.
        const auto gridButton = [homeTab](int tag) -> QAbstractButton * {
            // Each call scrolls again and looks the button up by object name instead of keeping a
            // pointer. After a pop, it then returns whichever button the grid row holds at that
            // moment.
            homeTab->tableView()->scrollToRow({VLMHomeViewController::Grid, 0}, TableView::ScrollPosition::Bottom);
            QCoreApplication::processEvents();
            return homeTab->findChild<QAbstractButton *>(QStringLiteral("gridButton%1").arg(tag));
        };
        // The grid row is filled in only after the home data arrives, so the test polls until
        // button 3 exists and is visible.
        QTRY_VERIFY_WITH_TIMEOUT(gridButton(3) && gridButton(3)->isVisible(), 5000);

        QTest::mouseClick(gridButton(3), Qt::LeftButton);
        auto *grab = qobject_cast<VLMHKnockViewController *>(home->topViewController());
        QVERIFY(grab);
        QCOMPARE(grab->title(), QStringLiteral("抢单区"));
        // A section count above zero shows that the grab list's answer has arrived and been turned
        // into rows.
        QTRY_VERIFY_WITH_TIMEOUT(grab->viewModel()->numberOfSection() > 0, 5000);
        QVERIFY(grab->tableView()->isVisible());
        // Pops without animation, so the home screen is top again once pending events are
        // processed.
        home->popViewController(false);
        QCoreApplication::processEvents();

        QTRY_VERIFY(gridButton(1) && gridButton(1)->isVisible());
        QTest::mouseClick(gridButton(1), Qt::LeftButton);
        auto *provide = qobject_cast<VLMHReceviceViewController *>(home->topViewController());
        QVERIFY(provide);
        QCOMPARE(provide->title(), QStringLiteral("提供帮助"));
        // The count label takes on this prefix only after the limits answer has been drawn, which
        // makes it the sign that loading finished.
        QTRY_VERIFY_WITH_TIMEOUT(provide->countLabel()->text().startsWith(QStringLiteral("提供券：")), 5000);
        home->popViewController(false);
        QCoreApplication::processEvents();

        QTRY_VERIFY(gridButton(2) && gridButton(2)->isVisible());
        QTest::mouseClick(gridButton(2), Qt::LeftButton);
        auto *get = qobject_cast<VLMHOfferViewController *>(home->topViewController());
        QVERIFY(get);
        QCOMPARE(get->title(), QStringLiteral("获取帮助"));
        // Passes once the mask view is absent or has been taken out of its superview, that is,
        // once the screen is no longer covered while loading.
        QTRY_VERIFY_WITH_TIMEOUT(!get->makView() || !get->makView()->superview(), 5000);
        // Read only after the mask is gone, so the principal label holds loaded text and not its
        // initial text.
        QVERIFY(get->principalLabel()->text().endsWith(QStringLiteral("元")));
    }
};

QTEST_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
