/*
 * Startup tests for the member client, run in two ways. In process, they launch VLMAppDelegate
 * with PlatformDoubles and the real AppScreens registered. They check the first screen, the screen
 * registry, and that the reachability plugin and web engine are not loaded at launch. Out of
 * process, probeClient runs the built client with QX_STARTUP_PROBE set and returns its standard
 * output. The tests then parse that output for the first-paint line, the network flag and the
 * chosen media back end. initTestCase must run before any delegate exists, and cleanup deletes the
 * delegate each test made.
 */
#include "AppScreens.h"
#include "NavigationBar.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "Reachability.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "VLMLoginViewController.h"
#include "VLMXWebViewController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Names of this process's child processes.
QStringList childProcessNames()
{
    QStringList names;
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Directories under /proc that are not processes have no stat file, so they fail to open and
    // are skipped.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(stat.readAll());
        // The command name sits in parentheses and may itself contain spaces or ')', so the last
        // ')' ends it. For example, "123 (a b) S 456 ..." gives rest = ["S", "456", ...] after
        // skipping ") ".
        const int close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        // Field 1 after the name is the parent pid, so only direct children are kept, not
        // grandchildren.
        if (rest.value(1) == self)
            names << line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
    }
    return names;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // First: the shared monitor's plugin is loaded once per process.
    void reachabilityPluginWaitsForTheFirstPaint();
    void launchShowsTheLoginScreen();
    void registeredScreens();
    void webEngineWaitsForTheFirstWebPage();
    void probeReportsTheFirstScreensPaint_data();
    void probeReportsTheFirstScreensPaint();
    void clientChoosesItsMediaBackEnd_data();
    void clientChoosesItsMediaBackEnd();

private:
    // Runs the real client until it reports its first paint; its output.
    static QByteArray probeClient(const QProcessEnvironment &env);

    // Created only by the tests that launch, and deleted in cleanup, so no delegate outlives its
    // test.
    VLMAppDelegate *m_delegate = nullptr;
};

void TestStartup::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so launches here leave the user's
    // real settings untouched.
    QStandardPaths::setTestModeEnabled(true);
    ViewController::setAnimationsEnabled(false);
    PlatformDoubles::install();
    // Registers the application's real screen classes, which the login-screen and registry checks
    // depend on.
    AppScreens::registerAll();
}

void TestStartup::cleanup()
{
    // Deleting null does nothing, so tests that never made a delegate pass through.
    delete m_delegate;
    m_delegate = nullptr;
}

void TestStartup::launchShowsTheLoginScreen()
{
    m_delegate = new VLMAppDelegate;
    // Empty options make a plain launch, with no notification payload.
    QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
    PhoneWindow *window = m_delegate->window();
    auto *nav = qobject_cast<QXNavigationController *>(window->rootViewController());
    QVERIFY(nav);
    // A single controller means the login screen is the stack's root.
    QCOMPARE(nav->viewControllers().size(), 1);
    auto *login = qobject_cast<VLMLoginViewController *>(nav->topViewController());
    QVERIFY(login);
    QCOMPARE(login->title(), QStringLiteral("登录"));
    QCOMPARE(window->topViewController(), login);
    QCOMPARE(nav->navigationBar()->barColor(), QColor(177, 51, 200));
    QVERIFY(!login->navigationItem()->leftBarButtonItem());
}

void TestStartup::registeredScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // Every stack the registry makes is the application's own.
    auto *nav = screens->createNavigation(new ViewController);
    QVERIFY(qobject_cast<QXNavigationController *>(nav));
    // The navigation controller returned here belongs to the test, which deletes it at once.
    delete nav;

    QVERIFY(qobject_cast<QXTabBarController *>(screens->create(QStringLiteral("QXTabBarController"))));

    // The parameter map flows into the page: articleId 4 must become articleURL(4), and title
    // becomes the page title.
    std::unique_ptr<ViewController> page(screens->create(QStringLiteral("VLMXWebViewController"),
                                                         {{"articleId", 4}, {"title", QStringLiteral("客服")}}));
    auto *web = qobject_cast<VLMXWebViewController *>(page.get());
    QVERIFY(web);
    QCOMPARE(web->url(), VLMXWebViewController::articleURL(4));
    QCOMPARE(web->title(), QStringLiteral("客服"));
    // Made, not shown: still no web engine.
    QVERIFY(!web->hasWebView());

    // QVERIFY2 names the failing class, so a missing registration is reported by name.
    for (const QString &name : AppScreens::registeredClassNames())
        QVERIFY2(screens->isRegistered(name), qPrintable(name));
}

void TestStartup::reachabilityPluginWaitsForTheFirstPaint()
{
    Reachability *reachability = Reachability::shared();
    // This holds only if no earlier test in this process launched a delegate, because the shared
    // monitor persists.
    QVERIFY(!reachability->backendLoadAttempted());
    m_delegate = new VLMAppDelegate;
    QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
    // Watching from the launch on, counted reachable until told otherwise.
    QVERIFY(m_delegate->isNetworkReachable());
    // The launch returns without attempting the load. QTRY_VERIFY then spins the event loop until
    // the deferred attempt happens.
    QVERIFY(!reachability->backendLoadAttempted());
    QTRY_VERIFY(reachability->backendLoadAttempted());
}

void TestStartup::webEngineWaitsForTheFirstWebPage()
{
    m_delegate = new VLMAppDelegate;
    m_delegate->didFinishLaunchingWithOptions({});
    // Gives start-up work queued right after launch 50 ms of event processing before the checks.
    QTest::qWait(50);
    // Neither loaded nor started: no engine library mapped, no engine process.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    // /proc/self/maps lists every file mapped into this process, so the core library's name there
    // would mean it was loaded.
    QVERIFY(!maps.readAll().contains("libQt6WebEngineCore"));
    // Nor the GL share context it needs, which would cost a GL start-up.
    QVERIFY(!QOpenGLContext::globalShareContext());
    const QStringList children = childProcessNames();
    // The kernel truncates stat names to 15 characters, which still keep "QtWebEngine". On
    // failure, the message lists every child.
    QVERIFY2(!children.join(QLatin1Char(' ')).contains(QStringLiteral("QtWebEngine")), qPrintable(children.join(", ")));
}

QByteArray TestStartup::probeClient(const QProcessEnvironment &env)
{
#ifndef QX_MEMBER_CLIENT
    // Without QX_MEMBER_CLIENT there is no client to run; the callers skip before reaching here.
    Q_UNUSED(env)
    return {};
#else
    QProcess client;
    QProcessEnvironment probed = env;
    // Added on top of the caller's environment so every probe run reports, whatever else the
    // caller set.
    probed.insert(QStringLiteral("QX_STARTUP_PROBE"), QStringLiteral("1"));
    client.setProcessEnvironment(probed);
    client.start(QStringLiteral(QX_MEMBER_CLIENT), {});
    if (!client.waitForStarted()) {
        qWarning("%s", qPrintable(client.errorString()));
        return {};
    }
    // Bounded at 20 s. A hung client is killed and reaped so no stray process outlives the test,
    // and its empty output fails the caller's checks.
    if (!client.waitForFinished(20000)) {
        client.kill();
        client.waitForFinished();
        qWarning("the client never reported its first paint");
        return {};
    }
    // A crash or nonzero exit also yields empty output, never partial lines.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return {};
    return client.readAllStandardOutput();
#endif
}

void TestStartup::probeReportsTheFirstScreensPaint_data()
{
    QTest::addColumn<QString>("code");
    // An empty code means nothing is written to the config, as on a first launch.
    QTest::newRow("first launch") << QString();
    // A returning member's launch also registers for notifications.
    QTest::newRow("returning member") << QStringLiteral("13800000001");
}

void TestStartup::probeReportsTheFirstScreensPaint()
{
#ifndef QX_MEMBER_CLIENT
    QSKIP("member-client is not built");
#endif
    QFETCH(QString, code);
    // A fresh XDG_CONFIG_HOME keeps each row's client settings apart; the directory is removed
    // when config goes out of scope.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    if (!code.isEmpty()) {
        UserDefaults defaults(config.filePath(QStringLiteral("member-client/UserDefaults.conf")));
        defaults.setObject(code, QStringLiteral("code"));
        // Flushed to disk before the client starts, so the child process sees the stored code.
        QVERIFY(defaults.synchronize());
    }
    // bench_startup times the real client up to this line and waits for it.
    const QByteArray out = probeClient(env);
    // For output ending "painted rss_kb=51234\n", at points at "p". Skipping the 15 characters of
    // the marker leaves "51234\n", which parses to 51234.
    const qsizetype at = out.indexOf("painted rss_kb=");
    // The trailing newline shows the last line was written completely.
    QVERIFY2(at >= 0 && out.endsWith('\n'), out.constData());
    // A missing or non-numeric value parses to 0 and fails here.
    QVERIFY2(out.mid(at + 15).trimmed().toLong() > 0, out.constData());
    // Qt Network and what it brings load after that paint, with the network module.
    QVERIFY2(out.contains("network_mapped=0\n"), out.constData());
}

// The client's own recordings play only under Qt's FFmpeg back end, which
// the client chooses as it starts unless the environment names one.
void TestStartup::clientChoosesItsMediaBackEnd_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QByteArray>("chosen");
    // With nothing named the client picks ffmpeg; a named back end is kept as given.
    QTest::newRow("none named") << QString() << QByteArray("ffmpeg");
    QTest::newRow("GStreamer named") << QStringLiteral("gstreamer") << QByteArray("gstreamer");
}

void TestStartup::clientChoosesItsMediaBackEnd()
{
#ifndef QX_MEMBER_CLIENT
    QSKIP("member-client is not built");
#endif
    QFETCH(QString, named);
    QFETCH(QByteArray, chosen);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first so a value in the runner's own environment cannot decide the "none named" row.
    env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
    if (!named.isEmpty())
        env.insert(QStringLiteral("QT_MEDIA_BACKEND"), named);
    const QByteArray out = probeClient(env);
    QVERIFY2(out.contains("painted rss_kb="), out.constData());
    // Matching a whole line means "media_backend=ffmpeg" cannot pass on a longer value that merely
    // starts with it.
    QVERIFY2(out.split('\n').contains("media_backend=" + chosen), out.constData());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
