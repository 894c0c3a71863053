#include "LocalService.h"
#include "QXConfig.h"
#include "QXNetworkingApi.h"

#include <QtTest>

// The request client reaches the local service only through the CA that the
// build made for this machine: without that setting the standard trust
// evaluation refuses the service, and the member sees the one failure text.
class TestClientTrust : public QObject
{
    Q_OBJECT

    struct Outcome
    {
        bool done = false;
        QJsonObject reply;
        QString failure;
    };

    // Fills `outcome`; QTRY_* returns early on a time-out, so no value is returned.
    static void versionCheck(Outcome &outcome)
    {
        QXNetworkingApi::GET(
            QStringLiteral("team/checkVersion?versionId=1"),
            [&outcome](QNetworkReply *, const QJsonObject &reply) {
                outcome.reply = reply;
                outcome.done = true;
            },
            [&outcome](QNetworkReply *, const QString &message) {
                outcome.failure = message;
                outcome.done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 15000);
    }

private slots:
    void refusedWithoutTheCaAcceptedWithIt()
    {
        LocalService::Options options;
        options.configureClient = false;
        LocalService service(options);
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        qputenv("QX_SERVICE_ROOT", service.rootUrl().toUtf8());
        qunsetenv("QX_CA_CERTIFICATE");

        Outcome refused;
        versionCheck(refused);
        QVERIFY(refused.done);
        QCOMPARE(refused.failure, QStringLiteral("网络不给力哦"));
        QVERIFY(refused.reply.isEmpty());

        qputenv("QX_CA_CERTIFICATE", service.caCertificatePath().toUtf8());
        QVERIFY(QXConfig::installTrustedCertificate());
        // The client trusts the CA from start-up on; a connection refused before
        // it was trusted stays cached by host, so ask by the other name the
        // service's certificate carries.
        qputenv("QX_SERVICE_ROOT",
                service.rootUrl().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toUtf8());
        Outcome accepted;
        versionCheck(accepted);
        QVERIFY(accepted.done);
        QVERIFY2(accepted.failure.isEmpty(), qPrintable(accepted.failure));
        QVERIFY(accepted.reply.contains(QStringLiteral("status")));
    }
};

QTEST_GUILESS_MAIN(TestClientTrust)
#include "tst_clienttrust.moc"
