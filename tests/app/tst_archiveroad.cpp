/*
 * Runs one member's session through to logout, then a second member's login on the same phone,
 * against a LocalService started once for the test case. The test launches the app through
 * VLMAppDelegate and types into the login form with QTest. It polls archiveOf until the tab shell
 * replaces the login stack, then reads the user cell, opens settings and the password form, and
 * logs out through the confirm alert. After the second login it checks that the root shell, the
 * archive screen and the stored account all differ from the first member's, and that a seeded
 * "userInfo" key is gone.
 */
#include "AlertController.h"
#include "LocalService.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "AppScreens.h"
#include "QXTabBarController.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMArchiveViewController.h"
#include "VLMAUserInfoCell.h"
#include "VLMLoginViewController.h"
#include "VLMPSetPasswordViewController.h"
#include "VLMPSettingViewController.h"
#include "VLMUserManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// One member's archive, settings and logout, then another member on the same
// phone: a fresh shell that shows nothing of the first.
class TestArchiveRoad : public QObject
{
    Q_OBJECT

    LocalService m_service;

    // Returns null while the root is not yet the tab shell, which lets QTRY_VERIFY_WITH_TIMEOUT
    // poll it until login finishes. It selects tab 3 and processes events so that tab's stack is
    // built. value(3) and value(0) yield null rather than failing when the lists are short.
    static VLMArchiveViewController *archiveOf(PhoneWindow *window)
    {
        auto *shell = qobject_cast<QXTabBarController *>(window->rootViewController());
        if (!shell)
            return nullptr;
        shell->setSelectedIndex(3);
        QCoreApplication::processEvents();
        auto *nav = qobject_cast<NavigationController *>(shell->viewControllers().value(3));
        return nav ? qobject_cast<VLMArchiveViewController *>(nav->viewControllers().value(0)) : nullptr;
    }

    // Joins the nickname and phone labels of row {0, 0} with '|', for example "明明|电话:13800000001".
    // It returns an empty string when that row is not a VLMAUserInfoCell.
    static QString nickShown(VLMArchiveViewController *archive)
    {
        auto *cell = qobject_cast<VLMAUserInfoCell *>(archive->tableView()->cellForRow({0, 0}));
        return cell ? cell->nickNmeLab()->text() + QLatin1Char('|') + cell->telLab()->text() : QString();
    }

    // The phone field is cleared because the form shown after logout comes prefilled with the last
    // phone. The password field is not cleared, so it must be empty on entry. Return in the
    // password field submits the form.
    static void logIn(VLMLoginViewController *login, const QString &phone)
    {
        login->phoneTf()->clear();
        QTest::keyClicks(login->phoneTf(), phone);
        QTest::keyClicks(login->pwdTf(), QStringLiteral("abc123"));
        QTest::keyClick(login->pwdTf(), Qt::Key_Return);
    }

private slots:
    // Test mode points QStandardPaths at test locations, keeping stored settings apart from a real
    // user's. Animations are turned off before any screen is created.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        ViewController::setAnimationsEnabled(false);
        AppScreens::registerAll();
    }

    void logoutAndAnotherMember()
    {
        VLMAppDelegate delegate;
        QVERIFY(delegate.didFinishLaunchingWithOptions({}));
        PhoneWindow *window = delegate.window();
        auto *firstLogin = qobject_cast<VLMLoginViewController *>(
            qobject_cast<NavigationController *>(window->rootViewController())->topViewController());
        QVERIFY(firstLogin);
        logIn(firstLogin, QStringLiteral("13800000001"));
        QTRY_VERIFY_WITH_TIMEOUT(archiveOf(window), 5000);
        // QPointer drops to null if the first shell is deleted, so the comparison that waits for a
        // new root stays valid.
        QPointer<QXTabBarController> firstShell = qobject_cast<QXTabBarController *>(window->rootViewController());
        VLMArchiveViewController *archive = archiveOf(window);
        QCOMPARE(nickShown(archive), QStringLiteral("明明|电话:13800000001"));
        // Seeds "userInfo" so that the final check can show the logout removed it.
        UserDefaults::standard()->setObject(QVariantMap{{"type", 0}, {"task_id", 3}}, QStringLiteral("userInfo"));

        QTest::mouseClick(archive->settingBtn(), Qt::LeftButton);
        auto *settings =
            qobject_cast<VLMPSettingViewController *>(archive->navigationController()->topViewController());
        QVERIFY(settings);
        // The first row: the password form, changing the login password.
        settings->tableView()->tapRow({0, VLMPSettingViewController::RowPassword});
        auto *password =
            qobject_cast<VLMPSetPasswordViewController *>(archive->navigationController()->topViewController());
        QVERIFY(password);
        QCOMPARE(password->type(), qint64(1));
        // The password form is popped without animation, and events are processed before the
        // logout button is clicked on the settings screen beneath it.
        archive->navigationController()->popViewController(false);
        QCoreApplication::processEvents();
        QTest::mouseClick(settings->tableView()->findChild<QPushButton *>(QStringLiteral("logoutButton")),
                          Qt::LeftButton);
        // triggerAction returns false if the alert has no action with that title, which fails the
        // test here.
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        QVERIFY(!VLMUserManager::account());

        // After logout the login stack is presented over the archive's navigation controller
        // rather than replacing the window root.
        auto *loginNav =
            qobject_cast<NavigationController *>(archive->navigationController()->presentedViewController());
        QVERIFY(loginNav);
        auto *login = qobject_cast<VLMLoginViewController *>(loginNav->topViewController());
        QVERIFY(login);
        QCOMPARE(login->phoneTf()->text(), QStringLiteral("13800000001"));
        logIn(login, QStringLiteral("13800000002"));

        // The window root must become a different shell object, not the first one reused.
        QTRY_VERIFY_WITH_TIMEOUT(window->rootViewController() != firstShell.data(), 5000);
        VLMArchiveViewController *second = archiveOf(window);
        QVERIFY(second);
        QVERIFY(second != archive);
        // The second archive must sit alone on its stack with nothing presented, carrying over
        // nothing from the first member's navigation.
        QCOMPARE(second->navigationController()->viewControllers().size(), 1);
        QVERIFY(!second->navigationController()->presentedViewController());
        QCOMPARE(nickShown(second), QStringLiteral("华仔|电话:13800000002"));
        QVERIFY(!UserDefaults::standard()->containsKey(QStringLiteral("userInfo")));
        QCOMPARE(VLMUserManager::defaultUserManager()->code(), QStringLiteral("13800000002"));
    }
};

QTEST_MAIN(TestArchiveRoad)
#include "tst_archiveroad.moc"
