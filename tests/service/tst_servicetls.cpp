// The client trusts the local service only through the one CA certificate that
// QX_CA_CERTIFICATE names, added to the standard verification; without it the
// same service is refused. Kept in its own program: trusting changes the
// process's default TLS configuration for good.

#include "LocalService.h"
#include "QXConfig.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslError>
#include <QTcpSocket>
#include <QtTest>

namespace {
// Everything one fetch reports: the network error, any TLS errors the reply signalled, and the
// HTTP status, which comes out as 0 when no HTTP response arrived, as in the refused case.
struct Outcome
{
    QNetworkReply::NetworkError error;
    QList<QSslError> sslErrors;
    int httpStatus;
};

// A new manager per call shares no cached connection or TLS session with an earlier call, so the
// fetch after trust is added does a handshake of its own.
Outcome fetch(const QUrl &url)
{
    QNetworkAccessManager manager; // default configuration, fresh each time
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QList<QSslError> sslErrors;
    // Only records the errors. Nothing calls ignoreSslErrors, so any TLS error fails the request
    // with SslHandshakeFailedError.
    QObject::connect(reply, &QNetworkReply::sslErrors,
                     [&sslErrors](const QList<QSslError> &errors) { sslErrors = errors; });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The wait's result is not checked: on a time-out the reply is still read, and the comparisons
    // in the test catch it.
    finished.wait(10000);
    Outcome outcome{reply->error(), sslErrors, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()};
    delete reply;
    return outcome;
}
} // namespace

class TestServiceTls : public QObject
{
    Q_OBJECT
private slots:
    // Clears the setting whatever the environment running the test holds, so the first fetch
    // really has nothing extra trusted.
    void initTestCase() { qunsetenv("QX_CA_CERTIFICATE"); }

    void refusedWithoutTheSettingAcceptedWithIt()
    {
        LocalService::Options options;
        options.configureClient = false;
        LocalService service(options);
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        QVERIFY(service.rootUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
        const QUrl page(service.rootUrl() + QStringLiteral("artical/shareArticle?articleId=3"));

        QVERIFY(QXConfig::caCertificatePath().isEmpty());
        QVERIFY(QXConfig::installTrustedCertificate()); // nothing configured: nothing added
        const Outcome refused = fetch(page);
        QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(!refused.sslErrors.isEmpty());
        QCOMPARE(refused.httpStatus, 0);

        // Must be set before installTrustedCertificate runs, because that call reads the setting;
        // fetch only sees the resulting default configuration.
        qputenv("QX_CA_CERTIFICATE", QFile::encodeName(service.caCertificatePath()));
        QVERIFY(QXConfig::installTrustedCertificate());
        const Outcome accepted = fetch(page);
        QCOMPARE(accepted.error, QNetworkReply::NoError);
        QVERIFY(accepted.sslErrors.isEmpty());
        QCOMPARE(accepted.httpStatus, 200);

        // The certificate names localhost as well.
        QUrl byName = page;
        // Same port and path with only the host changed, so the handshake now checks the
        // certificate against the name localhost rather than the address.
        byName.setHost(QStringLiteral("localhost"));
        QCOMPARE(fetch(byName).error, QNetworkReply::NoError);
        // Restores the environment for later tests; the trust that was added stays for the rest of
        // the process.
        qunsetenv("QX_CA_CERTIFICATE");
    }

    void listensOnLoopbackOnly()
    {
        LocalService::Options options;
        options.configureClient = false;
        LocalService service(options);
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        QHostAddress outside;
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            // Keeps the last non-loopback IPv4 address found. Any one serves, since a listener
            // bound only to loopback answers none of them.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                outside = address;
        }
        if (outside.isNull())
            QSKIP("this machine has no non-loopback IPv4 address");
        QTcpSocket socket;
        socket.connectToHost(outside, quint16(service.port()));
        // A refusal and a time-out both make this pass, so the check shows that nothing accepts on
        // that address, not how the connection failed.
        QVERIFY(!socket.waitForConnected(3000));
    }
};

QTEST_GUILESS_MAIN(TestServiceTls)
#include "tst_servicetls.moc"
