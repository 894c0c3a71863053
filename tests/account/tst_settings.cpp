// Settings, driven as a member would: the rows and what they open, the size
// of the application's own caches and clearing them while every other file
// under the cache location stays, and the logout.

#include "AlertController.h"
#include "ImageLoader.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "QXWebImageDownloader.h"
#include "RecordingPushClient.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "AccountScreens.h"
#include "VLMAppDelegate.h"
#include "VLMBaseInfoCell.h"
#include "CacheFolders.h"
#include "VLMLoginViewController.h"
#include "VLMPSettingViewController.h"
#include "VLMUserManager.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {
// A qint64, so products such as 5 * 1024 * MiB are computed in 64 bits and do not overflow int.
constexpr qint64 MiB = 1024 * 1024;

// Creates any missing parent folders and writes `bytes` bytes of 'x'. Returns false if the file
// cannot be opened or if fewer bytes were written.
bool writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray(bytes, 'x')) == bytes;
}

QString cacheRoot()
{
    // CacheFolders::folders() is expected to be exactly this path (see clearsTheCacheLocation).
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}
} // namespace

// m_phone, together with setUpSuite, setUpTest and their teardowns, comes from ScreenSuite.
class TestSettings : public ScreenSuite
{
    Q_OBJECT

    RecordingPushClient *m_push = nullptr;
    QList<QVariantMap> m_opened; // the arguments of the screens the rows opened

    // Built directly rather than through the registry, and made the window's root inside a
    // navigation controller.
    VLMPSettingViewController *showSettings()
    {
        auto *screen = new VLMPSettingViewController;
        m_phone.window()->setRootViewController(new QXNavigationController(screen));
        QCoreApplication::processEvents();
        return screen;
    }

    static VLMBaseInfoCell *row(VLMPSettingViewController *screen, int index)
    {
        return qobject_cast<VLMBaseInfoCell *>(screen->tableView()->cellForRow({0, index}));
    }

    // Files of the application's caches and of its own further files in its
    // cache location: 1.5 MiB in all, in folders below it as well.
    static void fillOwnCaches()
    {
        // 1 MiB plus four files of 1/8 MiB comes to 1.5 MiB, the amount that
        // clearsTheCacheLocation expects the row to show.
        QVERIFY(writeFile(ImageLoader::shared()->diskCacheDirectory() + "/data8/f/abc.d", MiB));
        QVERIFY(writeFile(QXWebImageDownloader::defaultCacheDirectory() + "/5F3A9C", MiB / 8));
        QVERIFY(writeFile(cacheRoot() + "/QtWebEngine/Default/Cache/data_1", MiB / 8));
        QVERIFY(writeFile(cacheRoot() + "/recordings/1.caf", MiB / 8));
        QVERIFY(writeFile(cacheRoot() + "/loose.txt", MiB / 8));
    }

    // What lies beside the application's cache location, not in it.
    static QStringList othersFiles() { return {QFileInfo(cacheRoot()).absolutePath() + "/neighbour/keep.dat"}; }

private slots:
    void initTestCase()
    {
        AccountScreens::registerScreens();
        // Replaces the web page and password screens with placeholders that record their arguments
        // and carry the screen name as objectName, so rows can check what a tap would open. `name`
        // points to a static string literal, so the lambda can keep it.
        for (const char *name : {ScreenName::WebPage, ScreenName::PasswordForm}) {
            ScreenRegistry::shared()->registerScreen(QString::fromLatin1(name), [this, name](const QVariantMap &args) {
                m_opened.append(args);
                auto *page = new PlaceholderViewController(args.value(ScreenArg::title).toString());
                page->setObjectName(QString::fromLatin1(name));
                return page;
            });
        }
        // Installs recording platform doubles and gives back the push client, so that logout can
        // inspect its calls.
        PlatformDoubles::install(&m_push);
        QVERIFY(setUpSuite());
        // Binds the push channel first, so that logout has a binding to undo.
        m_phone.app()->updatePushAlias(); // as the login screen does
        QTRY_VERIFY(m_push->callNames().contains(QStringLiteral("setTags")));
    }

    void cleanupTestCase()
    {
        // Tears down in the reverse order of initTestCase.
        tearDownSuite();
        ScreenRegistry::shared()->clear();
        PlatformClients::reset();
    }

    void init()
    {
        QVERIFY(setUpTest());
        m_opened.clear();
        // Each test starts with no cache folder at all; writeFile creates the folders it needs.
        QDir(cacheRoot()).removeRecursively();
    }

    void cleanup() { tearDownTest(); }

    void cacheSizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Values are rounded to one decimal of a MiB: one byte shows 0.0, and MiB - 1 (1048575
        // bytes) rounds up to 1.0.
        QTest::newRow("nothing") << qint64(0) << "已用0.0M";
        QTest::newRow("one byte") << qint64(1) << "已用0.0M";
        QTest::newRow("one and a half MiB") << MiB * 3 / 2 << "已用1.5M";
        QTest::newRow("just under 1 MiB") << MiB - 1 << "已用1.0M";
        // 2048 MiB is past 2^31 bytes, and 5 GiB plus MiB/10 (5368814387 bytes) gives 5120.1, so
        // the conversion must stay in 64 bits.
        QTest::newRow("2 GiB") << 2048 * MiB << "已用2048.0M";
        QTest::newRow("past 32 bits") << 5 * 1024 * MiB + MiB / 10 << "已用5120.1M";
    }
    void cacheSizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // Tests the two steps together: bytes to MiB, then MiB to the row's text.
        QCOMPARE(CacheFolders::sizeText(CacheFolders::sizeInMiB(bytes)), text);
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        // Row 1, the cache row, is left out here because clearsTheCacheLocation covers it.
        QTest::addColumn<QString>("opened"); // screen name, empty: nothing
        QTest::addColumn<QVariantMap>("args");
        QTest::newRow("password") << 0 << "修改密码" << QString::fromLatin1(ScreenName::PasswordForm)
                                  << QVariantMap{{ScreenArg::type, 1},
                                                 {ScreenArg::title, QStringLiteral("修改密码")}};
        QTest::newRow("service") << 2 << "联系客服" << QString::fromLatin1(ScreenName::WebPage)
                                 << QVariantMap{{ScreenArg::articleId, 4},
                                                {ScreenArg::title, QStringLiteral("客服")}};
        QTest::newRow("about") << 3 << "关于我们" << QString::fromLatin1(ScreenName::WebPage)
                               << QVariantMap{{ScreenArg::articleId, 3},
                                              {ScreenArg::title, QStringLiteral("关于我们")}};
        // The version row opens nothing; its value is checked in rows.
        QTest::newRow("version") << 4 << "当前版本" << QString() << QVariantMap();
    }
    void rows()
    {
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        QFETCH(QVariantMap, args);
        VLMPSettingViewController *screen = showSettings();
        QCOMPARE(screen->title(), QStringLiteral("设置"));
        VLMBaseInfoCell *cell = this->row(screen, row);
        QCOMPARE(cell->titleLabel()->text(), caption);
        if (row == 4)
            QCOMPARE(cell->descLabel()->text(), "V" + QXConfig::appVersion());
        // Caption and value stand 15 points in from either edge, where the
        // separators start.
        QCOMPARE(cell->titleLabel()->geometry().left(), 15);
        // QRect::right() is left + width - 1. For example, a cell 375 wide with the label ending
        // at x 359 gives 375 - 1 - 359 = 15.
        QCOMPARE(cell->width() - 1 - cell->descLabel()->geometry().right(), 15);
        screen->tableView()->tapRow({0, row});
        QCoreApplication::processEvents();
        NavigationController *nav = screen->navigationController();
        // For a row that opens nothing, the settings screen stays on top and no alert appears.
        if (opened.isEmpty()) {
            QCOMPARE(nav->topViewController(), screen);
            QVERIFY(!AlertController::current());
            return;
        }
        QCOMPARE(nav->topViewController()->objectName(), opened);
        // Exactly one screen was created for the tap.
        QCOMPARE(m_opened.size(), 1);
        // Only the expected keys are compared, as strings, so extra arguments are allowed.
        for (auto it = args.cbegin(); it != args.cend(); ++it)
            QCOMPARE(m_opened.first().value(it.key()).toString(), it.value().toString());
    }

    // The row counts the whole cache location, folders below it at their own
    // size; clearing empties it and keeps the location itself, and the row
    // shows at once the size that is left, in its one format. What lies
    // outside the location is neither counted nor touched.
    void clearsTheCacheLocation()
    {
        // The whole cache location is one folder, so everything below it counts.
        QCOMPARE(CacheFolders::folders(), QStringList{cacheRoot()});
        fillOwnCaches();
        for (const QString &path : othersFiles())
            QVERIFY(writeFile(path, 5 * MiB));
        // A 10-byte file two folders above the image disk cache directory.
        QVERIFY(writeFile(ImageLoader::shared()->diskCacheDirectory() + "/../../archive-lookalike", 10));
        const QString archive = VLMUserManager::archivePath();
        // The account archive must exist before clearing and must survive it (checked again with
        // the account below).
        QVERIFY(QFile::exists(archive));

        // 1.5 MiB of files and the folders' own sizes; nothing of the 5 MiB beside it.
        const QRegularExpression ownFiles(QStringLiteral("^已用1\\.[56]M$"));
        VLMPSettingViewController *screen = showSettings();
        // Measuring runs in the background: the test waits until it is finished and the text has
        // been set.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCacheBusy() && !screen->cacheText().isEmpty(), 5000);
        QVERIFY2(ownFiles.match(screen->cacheText()).hasMatch(), qPrintable(screen->cacheText()));
        QCOMPARE(row(screen, 1)->descLabel()->text(), screen->cacheText());

        // "取消" leaves everything.
        screen->tableView()->tapRow({0, 1});
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("温馨提示"));
        QCOMPARE(alert->message(), QStringLiteral("你确定要清除缓存吗?"));
        QVERIFY(alert->triggerAction(QStringLiteral("取消")));
        // Gives a wrongly started clear a moment to run before the size is checked.
        QTest::qWait(50);
        QCOMPARE(CacheFolders::sizeInBytes(CacheFolders::folders()) >= MiB * 3 / 2, true);

        screen->tableView()->tapRow({0, 1});
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        // The row must show 0.0M as soon as busy ends, without being opened again.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCacheBusy(), 5000);
        QCOMPARE(row(screen, 1)->descLabel()->text(), QStringLiteral("已用0.0M"));
        QVERIFY(QFileInfo(cacheRoot()).isDir());
        // Hidden and system entries count too; only the location folder itself remains.
        QVERIFY(QDir(cacheRoot()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        for (const QString &path : othersFiles())
            QVERIFY2(QFileInfo(path).size() == 5 * MiB, qPrintable(path));
        QVERIFY(QFile::exists(archive));
        QVERIFY(VLMUserManager::account());

        // The next appearance measures again.
        fillOwnCaches();
        screen = showSettings();
        QTRY_VERIFY_WITH_TIMEOUT(ownFiles.match(screen->cacheText()).hasMatch(), 5000);

        // The image cache goes on keeping images on disk.
        const QUrl url(QStringLiteral("https://127.0.0.1:1/upload/head/after-clear.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ImageLoader::shared()->store(url, image);
        ImageLoader::shared()->clearMemory();
        // The image is read back after clearMemory, which checks that stores written after the
        // clear still reach the image cache.
        QCOMPARE(ImageLoader::shared()->storedImage(url).size(), QSize(8, 8));
    }

    // A link inside the cache location goes; what it points to stays.
    void linksAreNotFollowed()
    {
        // The link target lies outside the cache location, in a sibling folder.
        const QString outside = QFileInfo(cacheRoot()).absolutePath() + "/other-app/linked";
        QVERIFY(writeFile(outside + "/photo.jpg", 3 * MiB));
        const QString folder = CacheFolders::folders().at(0);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(outside, folder + "/link"));
        // 3 MiB sits behind the link, yet the folder measures under 1 MiB, so the link is not
        // followed when counting.
        QVERIFY(CacheFolders::sizeInBytes({folder}) < MiB);
        CacheFolders::clear({folder});
        QVERIFY(!QFileInfo::exists(folder + "/link"));
        // Clearing removes the link itself but leaves the file it points to at full size.
        QCOMPARE(QFileInfo(outside + "/photo.jpg").size(), 3 * MiB);
    }

    // Logout: nobody logged in, the kept notification and the unread count
    // gone, the push channel no longer bound to the member, "code" kept for
    // the login screen presented over the tab.
    void logout()
    {
        UserDefaults *defaults = UserDefaults::standard();
        // Seeds the kept notification and the unread count, which logout must remove.
        defaults->setObject(QVariantMap{{"type", 1}, {"task_id", 7}}, QStringLiteral("userInfo"));
        defaults->setObject(3, QStringLiteral("newMsgCount"));
        VLMPSettingViewController *screen = showSettings();
        // The button is looked up by object name inside the table view.
        QPushButton *logout = screen->tableView()->findChild<QPushButton *>(QStringLiteral("logoutButton"));
        QVERIFY(logout);
        QCOMPARE(logout->text(), QStringLiteral("安全退出"));

        QTest::mouseClick(logout, Qt::LeftButton);
        AlertController *alert = AlertController::current();
        QVERIFY(alert);
        QCOMPARE(alert->message(), QStringLiteral("你确定要退出当前账号吗?"));
        QVERIFY(alert->triggerAction(QStringLiteral("取消")));
        // Cancelling keeps the member logged in.
        QVERIFY(VLMUserManager::account());

        QTest::mouseClick(logout, Qt::LeftButton);
        QVERIFY(AlertController::current()->triggerAction(QStringLiteral("确定")));
        QCoreApplication::processEvents();
        QVERIFY(!VLMUserManager::account());
        QVERIFY(!defaults->containsKey(QStringLiteral("userInfo")));
        QVERIFY(!defaults->containsKey(QStringLiteral("newMsgCount")));
        // The last push call is setTags with an empty second argument, and the alias is cleared as
        // well.
        QCOMPARE(m_push->calls().last().name, QStringLiteral("setTags"));
        QCOMPARE(m_push->calls().last().args.value(1).toString(), QString());
        QCOMPARE(m_push->aliasCredential(), QString());
        // "code" keeps the phone number, and the login screen opens with it already filled in.
        QCOMPARE(defaults->stringForKey(QStringLiteral("code")), DemoMember::active);
        auto *presented =
            qobject_cast<NavigationController *>(screen->navigationController()->presentedViewController());
        QVERIFY(presented);
        auto *login = qobject_cast<VLMLoginViewController *>(presented->topViewController());
        QVERIFY(login);
        // The login screen's flag is 1 when it is opened from settings.
        QCOMPARE(login->isEnterFromSetingVC(), quint64(1));
        QCOMPARE(login->phoneTf()->text(), DemoMember::active);
        // Logs the demo member back in before the test ends.
        QVERIFY(MemberSession::logIn(DemoMember::active));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
