#include "NavigationBar.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "AppScreens.h"
#include "QXNavigationController.h"
#include "QXTabBarController.h"
#include "Reachability.h"
#include "ScreenRegistry.h"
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
#include <QtTest>

namespace {
// Names of this process's child processes.
QStringList childProcessNames()
{
    QStringList names;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const int close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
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
    void probeReportsTheFirstScreensPaint();

private:
    VLMAppDelegate *m_delegate = nullptr;
};

void TestStartup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ViewController::setAnimationsEnabled(false);
    PlatformDoubles::install();
    AppScreens::registerAll();
}

void TestStartup::cleanup()
{
    delete m_delegate;
    m_delegate = nullptr;
}

void TestStartup::launchShowsTheLoginScreen()
{
    m_delegate = new VLMAppDelegate;
    QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
    PhoneWindow *window = m_delegate->window();
    auto *nav = qobject_cast<QXNavigationController *>(window->rootViewController());
    QVERIFY(nav);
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
    delete nav;

    QVERIFY(qobject_cast<QXTabBarController *>(screens->create(QStringLiteral("QXTabBarController"))));

    std::unique_ptr<ViewController> page(screens->create(QStringLiteral("VLMXWebViewController"),
                                                         {{"articleId", 4}, {"title", QStringLiteral("客服")}}));
    auto *web = qobject_cast<VLMXWebViewController *>(page.get());
    QVERIFY(web);
    QCOMPARE(web->url(), VLMXWebViewController::articleURL(4));
    QCOMPARE(web->title(), QStringLiteral("客服"));
    // Made, not shown: still no web engine.
    QVERIFY(!web->hasWebView());

    for (const QString &name : AppScreens::registeredClassNames())
        QVERIFY2(screens->isRegistered(name), qPrintable(name));
}

void TestStartup::reachabilityPluginWaitsForTheFirstPaint()
{
    Reachability *reachability = Reachability::shared();
    QVERIFY(!reachability->backendLoadAttempted());
    m_delegate = new VLMAppDelegate;
    QVERIFY(m_delegate->didFinishLaunchingWithOptions({}));
    // Watching from the launch on, counted reachable until told otherwise.
    QVERIFY(m_delegate->isNetworkReachable());
    QVERIFY(!reachability->backendLoadAttempted());
    QTRY_VERIFY(reachability->backendLoadAttempted());
}

void TestStartup::webEngineWaitsForTheFirstWebPage()
{
    m_delegate = new VLMAppDelegate;
    m_delegate->didFinishLaunchingWithOptions({});
    QTest::qWait(50);
    // Neither loaded nor started: no engine library mapped, no engine process.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("libQt6WebEngineCore"));
    // Nor the GL share context it needs, which would cost a GL start-up.
    QVERIFY(!QOpenGLContext::globalShareContext());
    const QStringList children = childProcessNames();
    QVERIFY2(!children.join(QLatin1Char(' ')).contains(QStringLiteral("QtWebEngine")), qPrintable(children.join(", ")));
}

void TestStartup::probeReportsTheFirstScreensPaint()
{
#ifndef QX_MEMBER_CLIENT
    QSKIP("member-client is not built");
#else
    // bench_startup times the real client up to this line and waits for it.
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_STARTUP_PROBE"), QStringLiteral("1"));
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(QX_MEMBER_CLIENT), {});
    QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));
    if (!client.waitForFinished(20000)) {
        client.kill();
        client.waitForFinished();
        QFAIL("the client never reported its first paint");
    }
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    const QByteArray out = client.readAllStandardOutput();
    QVERIFY2(out.startsWith("painted rss_kb="), out.constData());
    QVERIFY2(out.mid(15).trimmed().toLong() > 0, out.constData());
#endif
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
