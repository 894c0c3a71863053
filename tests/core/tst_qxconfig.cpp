/*
 * Checks how QXConfig derives the server root from QX_SERVICE_ROOT, the shape of its private key,
 * and that installing a trusted certificate fails for a missing file named in QX_CA_CERTIFICATE.
 */
#include "QXConfig.h"

#include <QtTest>

class TestQXConfig : public QObject
{
    Q_OBJECT
private slots:
    void serverRootDropsServicePath_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("server");
        // The server root is the service root with its last path segment removed.
        QTest::newRow("local") << "https://127.0.0.1:8443/VelmoraFine/"
                               << "https://127.0.0.1:8443/";
        QTest::newRow("nested") << "https://h.example/api/VelmoraFine/"
                                << "https://h.example/api/";
    }
    void serverRootDropsServicePath()
    {
        QFETCH(QString, root);
        QFETCH(QString, server);
        qputenv("QX_SERVICE_ROOT", root.toUtf8());
        QCOMPARE(QXConfig::serviceRoot(), root);
        QCOMPARE(QXConfig::serverRoot(), server);
        // Unset again so the variable does not reach later functions.
        qunsetenv("QX_SERVICE_ROOT");
    }
    void privateKeyIsThirtyTwoUpperHexDigits()
    {
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(QXConfig::privateKey()).hasMatch());
    }
    void missingCertificateFileIsReported()
    {
        qputenv("QX_CA_CERTIFICATE", "/nonexistent/ca.pem");
        QVERIFY(!QXConfig::installTrustedCertificate());
        qunsetenv("QX_CA_CERTIFICATE");
        // Without the variable, installation must succeed.
        QVERIFY(QXConfig::installTrustedCertificate());
    }
};

QTEST_GUILESS_MAIN(TestQXConfig)
#include "tst_qxconfig.moc"
