/*
 * Tests the article web page screen, the rule for accepting a certificate, and the share manager.
 * It uses two certificate sets made at startup, a one-page local TLS server, and recording doubles
 * for the platform share clients. initTestCase builds both sets in a temporary directory, points
 * QX_CA_CERTIFICATE at the local CA and adds the impostor CA to the default SSL configuration.
 * init gives each test a dismissed HUD with cleared history and a fresh share double, and cleanup
 * deletes any window the test made. QtTest runs slots in declaration order, so
 * webViewIsMadeOnlyWhenTheScreenLoads checks that the engine library is unmapped before any later
 * test pushes a page.
 */
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "PlatformClients.h"
#include "PlatformDoubles.h"
#include "ProgressHUD.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "QXShareManager.h"
#include "RecordingShareClient.h"
#include "VLMXWebViewController.h"
#include "WebCertificatePolicy.h"

#include "WebEngineModule.h"
#include "WebPageView.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSslConfiguration>
#include <QStandardPaths>

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Two sets of TLS material made afresh for the run by the project's own
// script: the local CA with its server, and an impostor of the same name
// with another key. "impostor-<file>" names a file of the second set.
QTemporaryDir &certificateDir()
{
    // A function-local static, so every caller shares one directory, created on first use; the
    // QTemporaryDir destructor removes it at process exit.
    static QTemporaryDir dir;
    return dir;
}

bool makeCertificates()
{
    // If QX_SOURCE_DIR is unset, the path becomes "/scripts/make-certs.sh" and bash exits
    // non-zero, so this returns false and initTestCase fails.
    const QString script = QString::fromLocal8Bit(qgetenv("QX_SOURCE_DIR")) + QStringLiteral("/scripts/make-certs.sh");
    // Each set gets its own subdirectory named after the set, which fixture() maps names back to.
    for (const QString &set : {QStringLiteral("local"), QStringLiteral("impostor")}) {
        // QProcess::execute also returns a non-zero value when bash cannot start or crashes, so
        // any such case stops at the first set.
        if (QProcess::execute(QStringLiteral("bash"), {script, certificateDir().filePath(set)}) != 0)
            return false;
    }
    return true;
}

QString fixture(const QString &name)
{
    const QString impostor = QStringLiteral("impostor-");
    // "impostor-server.pem" loses its 9-character prefix and becomes "<dir>/impostor/server.pem",
    // while "ca.pem" becomes "<dir>/local/ca.pem".
    return name.startsWith(impostor)
               ? certificateDir().filePath(QStringLiteral("impostor/") + name.mid(impostor.size()))
               : certificateDir().filePath(QStringLiteral("local/") + name);
}

QList<QSslCertificate> certs(const QString &name)
{
    // Gives an empty list when the file is absent, which noConfiguredAuthorityAcceptsNothing
    // relies on for "missing.pem".
    return QSslCertificate::fromPath(fixture(name), QSsl::Pem);
}

// A one-page HTTPS server on 127.0.0.1 with the given certificate.
class PageServer : public QSslServer
{
public:
    PageServer(const QString &certificate, const QString &key)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // value(0) yields a null certificate rather than failing when the file holds none.
        config.setLocalCertificate(certs(certificate).value(0));
        QFile keyFile(fixture(key));
        if (keyFile.open(QIODevice::ReadOnly))
            config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec)); // the script makes P-256 keys
        // The server never asks the client for a certificate.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(config);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal can stand for several queued connections, so all of them are drained.
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        // The system picks the port, and url() reads it back from serverPort(). Callers check
        // isListening() because a failed listen leaves the port at 0.
        listen(QHostAddress::LocalHost);
    }

    QUrl url() const
    {
        return QUrl(
            QStringLiteral("https://127.0.0.1:%1/VelmoraFine/artical/shareArticle?articleId=3").arg(serverPort()));
    }
    // Counts only article requests that were answered. When the TLS handshake is refused, no HTTP
    // request arrives and it stays at 0.
    int pagesServed = 0;

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // The buffer is kept per socket because a request may arrive over several readyRead
            // signals. The reply waits until the blank line that ends the headers has arrived.
            QByteArray &request = m_requests[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray body = "<html><body><h1>关于我们</h1></body></html>";
            // Content-Length uses the byte size of the UTF-8 body, not its character count.
            // "Connection: close" plus the disconnect below ends every exchange after one reply.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                          "Content-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // The engine may ask for more than the page (a favicon, for one).
            if (request.startsWith("GET /VelmoraFine/artical/shareArticle"))
                ++pagesServed;
            socket->disconnectFromHost();
        });
        // deleteLater defers deletion until control returns to the event loop, after the
        // disconnected signal has been handled.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QHash<QTcpSocket *, QByteArray> m_requests;
};

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Reads this process's memory map on Linux and looks for the engine core library. It returns
    // false wherever /proc/self/maps cannot be opened.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}
} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void articleAddress_data();
    void articleAddress();
    void webViewIsMadeOnlyWhenTheScreenLoads();
    void openingAnArticleLoadsItAndEndsTheOverlay();
    void leavingBeforeTheLoadEndsTheOverlay();

    void servicePagesOverTheLocalCA_data();
    void servicePagesOverTheLocalCA();
    void certificatePolicy_data();
    void certificatePolicy();
    void noConfiguredAuthorityAcceptsNothing();

    void shareParameters();
    void shareOutcome_data();
    void shareOutcome();

private:
    // Each GUI test assigns this, and cleanup deletes it; deleting a null pointer is harmless for
    // tests that made no window.
    PhoneWindow *m_window = nullptr;
    // Its address is handed to PlatformDoubles::install in init, and the share tests read the
    // recorded requests through it.
    RecordingShareClient *m_share = nullptr;
};

void TestWebPage::initTestCase()
{
    // Redirects QStandardPaths to test locations for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    // Turns transitions off, so checks placed right after pushViewController or popViewController
    // read the settled state without waiting.
    ViewController::setAnimationsEnabled(false);
    QVERIFY(certificateDir().isValid());
    QVERIFY(makeCertificates());
    // The local service's CA as the configured one; the impostor stands for a
    // system-trusted CA that happens to carry the same name.
    qputenv("QX_CA_CERTIFICATE", fixture(QStringLiteral("ca.pem")).toLocal8Bit());
    // Called only after the variable above has been set.
    QVERIFY(QXConfig::installTrustedCertificate());
    // Adds the impostor CA to the process-wide default configuration. Both CAs are then on the
    // list, and only the policy's tie to the configured CA can tell their servers apart.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certs(QStringLiteral("impostor-ca.pem")));
    QSslConfiguration::setDefaultConfiguration(config);
}

void TestWebPage::init()
{
    ProgressHUD::dismiss();
    ProgressHUD::resetHistory();
    // Installs fresh doubles before every test, so recorded shares never carry over between rows.
    PlatformDoubles::install(nullptr, &m_share);
}

void TestWebPage::cleanup()
{
    delete m_window;
    m_window = nullptr;
    // Undoes the doubles that init installed.
    PlatformClients::reset();
}

void TestWebPage::articleAddress_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("tail");
    QTest::newRow("about us") << qint64(3) << QStringLiteral("artical/shareArticle?articleId=3");
    QTest::newRow("shop") << qint64(12) << QStringLiteral("artical/shareArticle?articleId=12");
    QTest::newRow("announcement") << qint64(20417) << QStringLiteral("artical/shareArticle?articleId=20417");
}

void TestWebPage::articleAddress()
{
    QFETCH(qint64, id);
    QFETCH(QString, tail);
    // The expected address is the service root followed directly by the tail. For example, id
    // 20417 must give serviceRoot() + "artical/shareArticle?articleId=20417".
    QCOMPARE(VLMXWebViewController::articleURL(id).toString(), QXConfig::serviceRoot() + tail);
}

void TestWebPage::webViewIsMadeOnlyWhenTheScreenLoads()
{
    // Built without a window or navigation controller, so the screen never loads.
    auto *screen = new VLMXWebViewController(VLMXWebViewController::articleURL(3));
    QVERIFY(!screen->hasWebView());
    // The engine's libraries are not even loaded yet.
    QVERIFY(!WebEngineModule::module().isLoaded());
    // Checks that the library is absent from the process map, in addition to the module's own
    // isLoaded flag.
    QVERIFY(!webEngineMapped());
    delete screen;
}

void TestWebPage::openingAnArticleLoadsItAndEndsTheOverlay()
{
    // Nothing listens on this port: the load fails quickly, as an unreachable
    // service would.
    const QUrl url(QStringLiteral("https://127.0.0.1:1/VelmoraFine/artical/shareArticle?articleId=8"));
    auto *root = new ViewController;
    auto *nav = new QXNavigationController(root);
    m_window = new PhoneWindow;
    m_window->setRootViewController(nav);
    m_window->makeKeyAndVisible();
    // Hidden before the push; the check further down expects the pushed page to show the bar
    // again.
    nav->setNavigationBarHidden(true);

    auto *page = new VLMXWebViewController(url);
    page->setTitle(QStringLiteral("会员规则"));
    nav->pushViewController(page, true);
    QVERIFY2(page->hasWebView(), qPrintable(WebEngineModule::module().errorString()));
    QVERIFY(webEngineMapped());
    // The web view must fill the page exactly.
    QCOMPARE(page->webView()->geometry(), page->rect());
    QCOMPARE(ProgressHUD::lastKind(), HUDKind::Spinner);
    QVERIFY(ProgressHUD::isVisible());
    // Until the engine has drawn, the page's white background stands in
    // front of its surface, which shows black before its first frame.
    auto *cover = page->webView()->findChild<QWidget *>(QStringLiteral("webPageCover"));
    QVERIFY(cover && cover->isVisible());
    QCOMPARE(cover->geometry(), page->webView()->rect());
    // Samples the point (20, 20) of the page, mapped into window coordinates, from a grab of the
    // whole window, so it checks what is actually drawn there.
    QCOMPARE(m_window->grab().toImage().pixelColor(page->mapTo(m_window, QPoint(20, 20))), QColor(Qt::white));
    QVERIFY(!nav->isNavigationBarHidden());
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("navigationTitle"))->text(), QStringLiteral("会员规则"));

    // A failed load must still end the spinner; 20 seconds is only an upper bound for the engine
    // to report.
    QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isVisible(), 20000);
    QCOMPARE(page->webView()->url(), url);
    // The cover also goes away after a failed load, once the engine has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!cover->isVisible(), 2000);
    // A failed load shows no message of its own.
    QCOMPARE(ProgressHUD::lastKind(), HUDKind::Spinner);
}

void TestWebPage::leavingBeforeTheLoadEndsTheOverlay()
{
    auto *nav = new QXNavigationController(new ViewController);
    m_window = new PhoneWindow;
    m_window->setRootViewController(nav);
    m_window->makeKeyAndVisible();

    nav->pushViewController(new VLMXWebViewController(QUrl(QStringLiteral("https://127.0.0.1:1/slow"))), true);
    QVERIFY(ProgressHUD::isVisible());
    // Popping while the load is still pending must hide the HUD at once, with no wait.
    nav->popViewController(true);
    QVERIFY(!ProgressHUD::isVisible());
}

void TestWebPage::servicePagesOverTheLocalCA_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("loads");
    QTest::newRow("issued by the configured CA") << QStringLiteral("server") << true;
    QTest::newRow("issued by another CA of the same name") << QStringLiteral("impostor-server") << false;
}

void TestWebPage::servicePagesOverTheLocalCA()
{
    QFETCH(QString, certificate);
    QFETCH(bool, loads);
    // Loads "server.pem" and "server.key", or "impostor-server.pem" and "impostor-server.key" from
    // the second set.
    PageServer server(certificate + QStringLiteral(".pem"), certificate + QStringLiteral(".key"));
    QVERIFY(server.isListening());

    auto *nav = new QXNavigationController(new ViewController);
    m_window = new PhoneWindow;
    m_window->setRootViewController(nav);
    m_window->makeKeyAndVisible();
    auto *page = new VLMXWebViewController(server.url());
    bool finished = false;
    bool ok = false;
    nav->pushViewController(page, true);
    QVERIFY(page->hasWebView());
    // Chains the existing callback, so the page's own handling still runs; the HUD check at the
    // end depends on it.
    auto previous = page->webView()->onLoadFinished;
    // Captures finished and ok by reference; QTRY_VERIFY below keeps the function alive while it
    // waits.
    page->webView()->onLoadFinished = [&, previous](bool success) {
        finished = true;
        ok = success;
        previous(success);
    };
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QCOMPARE(ok, loads);
    // A refused certificate ends the handshake before any HTTP request, so no page is counted.
    QCOMPARE(server.pagesServed, loads ? 1 : 0);
    QVERIFY(!ProgressHUD::isVisible());
}

void TestWebPage::certificatePolicy_data()
{
    QTest::addColumn<int>("errorType");
    QTest::addColumn<QList<QSslCertificate>>("chain");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("accepted");

    const auto server = certs(QStringLiteral("server.pem"));
    const auto ca = certs(QStringLiteral("ca.pem"));
    const auto impostor = certs(QStringLiteral("impostor-server.pem"));
    // The only error code for which any row expects acceptance; every row with another code
    // expects rejection even with the service chain.
    const int unknownAuthority = WebCertificatePolicy::kCertificateAuthorityInvalid;
    // The web engine's codes of other certificate errors.
    const int dateInvalid = -201;
    const int nameInvalid = -200;

    QTest::newRow("service certificate") << unknownAuthority << server << QStringLiteral("127.0.0.1") << true;
    // Rows at 306 and 308 accept "localhost" and reject "example.com" with the same chain, so the
    // host is checked against the certificate's names.
    QTest::newRow("service certificate by name") << unknownAuthority << server << QStringLiteral("localhost") << true;
    QTest::newRow("root sent along") << unknownAuthority << (server + ca) << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("other host") << unknownAuthority << server << QStringLiteral("example.com") << false;
    QTest::newRow("same CA name, other key") << unknownAuthority << impostor << QStringLiteral("127.0.0.1") << false;
    // The CA certificate alone, offered as the leaf, must not pass.
    QTest::newRow("the CA itself") << unknownAuthority << ca << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("empty chain") << unknownAuthority << QList<QSslCertificate>() << QStringLiteral("127.0.0.1")
                                 << false;
    QTest::newRow("other error: expired") << dateInvalid << server << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("other error: name") << nameInvalid << server << QStringLiteral("127.0.0.1") << false;
}

void TestWebPage::certificatePolicy()
{
    QFETCH(int, errorType);
    QFETCH(QList<QSslCertificate>, chain);
    QFETCH(QString, host);
    QFETCH(bool, accepted);
    QCOMPARE(WebCertificatePolicy::shouldAccept(errorType, chain, host), accepted);
}

void TestWebPage::noConfiguredAuthorityAcceptsNothing()
{
    // The variable is restored before the assertion, because a failing QVERIFY returns early and
    // would otherwise leave it changed for later tests.
    const QByteArray saved = qgetenv("QX_CA_CERTIFICATE");
    // This file is never created, so no configured authority can be read.
    qputenv("QX_CA_CERTIFICATE", fixture(QStringLiteral("missing.pem")).toLocal8Bit());
    const bool accepted =
        WebCertificatePolicy::shouldAccept(WebCertificatePolicy::kCertificateAuthorityInvalid,
                                           certs(QStringLiteral("server.pem")), QStringLiteral("127.0.0.1"));
    qputenv("QX_CA_CERTIFICATE", saved);
    QVERIFY(!accepted);
}

void TestWebPage::shareParameters()
{
    QXShareManager manager(QStringLiteral("邀请好友"), QStringLiteral("快来加入"), QStringLiteral("no_such_image.jpg"),
                           QStringLiteral("https://127.0.0.1:8443/invite?code=1"));
    ViewController over;
    // Empty callbacks; the test checks only what reaches the share client.
    manager.showShareActionSheet(&over, {}, {});
    // Exactly one request must reach the client for one sheet.
    QCOMPARE(m_share->sharedParams().size(), 1);
    const ShareParams params = m_share->sharedParams().first();
    QCOMPARE(params.title, QStringLiteral("邀请好友"));
    QCOMPARE(params.text, QStringLiteral("快来加入"));
    QCOMPARE(params.url, QUrl(QStringLiteral("https://127.0.0.1:8443/invite?code=1")));
    // The link follows the text directly.
    QCOMPARE(params.weiboText, QStringLiteral("快来加入https://127.0.0.1:8443/invite?code=1"));
    // A missing image resource shares no image.
    QVERIFY(params.images.isEmpty());
    // The kit's editor wears the theme.
    QCOMPARE(m_share->editorBarColor(), QColor(177, 51, 200));
    // The editor's bar and title colours are compared exactly.
    QCOMPARE(m_share->editorTitleColor(), QColor(Qt::white));
}

void TestWebPage::shareOutcome_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("withCallbacks");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<int>("succeeded");
    QTest::addColumn<QString>("failure");

    const int success = int(ShareState::Success);
    const int fail = int(ShareState::Fail);
    // With success and no callbacks, the popup still shows while nothing is called, so succeeded
    // is 0.
    QTest::newRow("success") << success << true << QStringLiteral("分享成功") << 1 << QString();
    QTest::newRow("success, no callback") << success << false << QStringLiteral("分享成功") << 0 << QString();
    // The error text given to finishShare reaches the failure callback unchanged. Cancel and begin
    // show no popup and call nothing.
    QTest::newRow("failure") << fail << true << QStringLiteral("分享失败") << 0 << QStringLiteral("未安装微信");
    QTest::newRow("failure, no callback") << fail << false << QStringLiteral("分享失败") << 0 << QString();
    QTest::newRow("cancel") << int(ShareState::Cancel) << true << QString() << 0 << QString();
    QTest::newRow("begin") << int(ShareState::Begin) << true << QString() << 0 << QString();
}

void TestWebPage::shareOutcome()
{
    QFETCH(int, state);
    QFETCH(bool, withCallbacks);
    QFETCH(QString, popup);
    QFETCH(int, succeeded);
    QFETCH(QString, failure);

    int successCalls = 0;
    QStringList failures;
    {
        // The manager may go once the sheet shows.
        QXShareManager manager(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("logo.jpg"),
                               QStringLiteral("https://127.0.0.1/x"));
        if (withCallbacks)
            manager.showShareActionSheet(
                nullptr, [&] { ++successCalls; }, [&](const QString &error) { failures << error; });
        else
            manager.showShareActionSheet(nullptr, {}, {});
    }
    // The manager is already destroyed here, so the callbacks and popup must work without it;
    // finishShare must also return true.
    QVERIFY(m_share->finishShare(ShareState(state), QStringLiteral("未安装微信")));

    QCOMPARE(successCalls, succeeded);
    // An empty expected failure means the callback must not be called at all.
    QCOMPARE(failures, failure.isEmpty() ? QStringList() : QStringList{failure});
    const auto history = ProgressHUD::history();
    if (popup.isEmpty()) {
        QVERIFY(history.isEmpty());
    } else {
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().second, popup);
        // A success shows a popup of the success kind, and a failure shows the info kind.
        QCOMPARE(history.first().first, state == int(ShareState::Success) ? HUDKind::Success : HUDKind::Info);
    }
}

QX_TEST_SUITE_MAIN(TestWebPage)
{
    // Called before the QApplication object is constructed.
    VLMXWebViewController::prepareProcess();
    QApplication app(argc, argv);
    TestWebPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpage.moc"
