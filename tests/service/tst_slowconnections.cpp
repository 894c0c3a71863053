// Connections that take their time: a request must arrive within the bound,
// counted afresh for each request of a kept-alive connection, and a slow
// handler is not cut short.

#include "InProcessService.h"
#include "RequestSignature.h"
#include "ServiceServer.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

namespace {
QByteArray request(const QString &address)
{
    return "GET /VelmoraFine/" + address.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\nsign: "
           + RequestSignature::forGet(address, InProcessService::privateKey()) + "\r\n\r\n";
}

// Reads one whole reply (headers and the body its Content-Length announces).
QByteArray readReply(QTcpSocket &socket, int timeoutMs = 3000)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            const qsizetype at = data.toLower().indexOf("content-length:");
            const qsizetype length =
                at >= 0 ? data.mid(at + 15, data.indexOf("\r\n", at) - at - 15).trimmed().toLongLong() : 0;
            if (data.size() >= end + 4 + length)
                return data;
        }
        if (socket.bytesAvailable() || socket.waitForReadyRead(50))
            data += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState && !socket.bytesAvailable())
            break;
    }
    return data;
}
} // namespace

class TestSlowConnections : public QObject
{
    Q_OBJECT

    InProcessService m_service;
    std::unique_ptr<ServiceServer> m_server;

private slots:
    void initTestCase()
    {
        ServiceServer::Options options;
        options.tls = false;
        options.requestArrivalMs = 400;
        m_server = std::make_unique<ServiceServer>(*m_service.app, options);
        QString error;
        QVERIFY2(m_server->bind(&error), qPrintable(error));
        m_server->start();
    }
    void cleanupTestCase() { m_server.reset(); }

    // A byte every 100 ms never trips a per-read time-out; the whole request
    // still has to arrive in time.
    void drippingRequestIsCut()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        QVERIFY(socket.waitForConnected(2000));
        const QByteArray partial = request("team/checkVersion?versionId=1").left(40);
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = 0; socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 3000; ++i) {
            socket.write(partial.mid(i % partial.size(), 1));
            socket.flush();
            socket.waitForDisconnected(100);
        }
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    }

    // The bound starts again with each request, and a handler's own time does not count.
    void keptAliveConnectionGetsTheBoundPerRequest()
    {
        ReplyOverrides::Scripted slow;
        slow.reply = ServiceReply::ok(QJsonValue(), QStringLiteral("slow"));
        slow.delayMs = 700;
        slow.remaining = 1;
        m_service.app->overrides().set("team/slow", slow);

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        QVERIFY(socket.waitForConnected(2000));
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(250); // within the bound each time, not in total
            socket.write(request("team/checkVersion?versionId=1"));
            QVERIFY(readReply(socket).startsWith("HTTP/1.1 200"));
        }
        socket.write(request("team/slow"));
        const QByteArray reply = readReply(socket);
        QVERIFY2(reply.startsWith("HTTP/1.1 200") && reply.contains("slow"), reply.constData());
    }
};

QTEST_GUILESS_MAIN(TestSlowConnections)
#include "tst_slowconnections.moc"
