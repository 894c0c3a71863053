// Connections that take their time: a request must arrive within the bound,
// counted afresh for each request of a kept-alive connection, and a slow
// handler is not cut short.

#include "InProcessService.h"
#include "RequestSigning.h"
#include "ServiceServer.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
QByteArray request(const QString &address)
{
    return "GET /VelmoraFine/" + address.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\nsign: "
           + RequestSigning::forGet(address, InProcessService::privateKey()) + "\r\n\r\n";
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
    // Headers get a shorter bound than a whole request.
    std::unique_ptr<ServiceServer> m_headerBound;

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

        options.requestArrivalMs = 3000;
        options.headerArrivalMs = 300;
        m_headerBound = std::make_unique<ServiceServer>(*m_service.app, options);
        QVERIFY2(m_headerBound->bind(&error), qPrintable(error));
        m_headerBound->start();
    }
    void cleanupTestCase()
    {
        m_server.reset();
        m_headerBound.reset();
    }

    // Headers that keep dripping are cut at the header bound; a body, a
    // kept-alive connection's pause between requests, and a handler's own
    // time are not.
    void headersHaveTheShorterBound_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces"); // sent 600 ms apart; an empty one sends nothing
        QTest::addColumn<bool>("answered");
        const QByteArray get = request("team/checkVersion?versionId=1");
        QTest::newRow("headers that never end") << QList<QByteArray>{get.left(30), get.mid(30, 10)} << false;
        QTest::newRow("no request at all") << QList<QByteArray>{QByteArray(), QByteArray()} << false;
        const QByteArray post = "POST /VelmoraFine/team/checkVersion HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 40000\r\n\r\n";
        QTest::newRow("a body that takes its time")
            << QList<QByteArray>{post + QByteArray(20000, 'a'), QByteArray(20000, 'a')} << true;
        QTest::newRow("a pause between kept-alive requests") << QList<QByteArray>{get, get} << true;
    }
    void headersHaveTheShorterBound()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, answered);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_headerBound->port()));
        QVERIFY(socket.waitForConnected(2000));
        QByteArray replies;
        for (const QByteArray &piece : pieces) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            socket.write(piece);
            socket.flush();
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 600 && socket.state() == QAbstractSocket::ConnectedState) {
                if (socket.waitForReadyRead(20))
                    replies += socket.readAll();
            }
        }
        replies += socket.readAll();
        if (answered) {
            // A connection cut before its reply has none; a refusal ends the connection after it.
            QCOMPARE(replies.count("HTTP/1.1 "), pieces.size() - (pieces.first().startsWith("POST") ? 1 : 0));
        } else {
            QVERIFY(socket.state() != QAbstractSocket::ConnectedState);
            QVERIFY(replies.isEmpty());
        }
    }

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

    // Connections that arrive together, more than the HTTP library's own small
    // listen backlog, are all queued by the kernel; a dropped one would be
    // tried again only a second later. Nothing accepts them here.
    void burstOfConnectionsIsQueued()
    {
        const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listening >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        QVERIFY(::bind(listening, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::listen(listening, 5) == 0); // the backlog the library asks for
        QVERIFY(::getsockname(listening, reinterpret_cast<sockaddr *>(&address), &length) == 0);

        std::vector<pollfd> clients;
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
            clients.push_back({fd, POLLOUT, 0});
        }
        int connected = 0;
        QElapsedTimer timer;
        timer.start();
        while (connected < int(clients.size()) && timer.elapsed() < 500) {
            ::poll(clients.data(), clients.size(), 50);
            connected = 0;
            for (const pollfd &client : clients)
                connected += (client.revents & POLLOUT) ? 1 : 0;
        }
        for (const pollfd &client : clients)
            ::close(client.fd);
        ::close(listening);
        QCOMPARE(connected, int(clients.size()));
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
