// What a process on this machine can make the service spend before any check
// runs: each hostile request ends its connection soon, costs the service
// little memory, and a member's login still answers while many of them hold
// connections open.

#include "DemoMember.h"
#include "InProcessService.h"
#include "LocalService.h"
#include "RequestSigning.h"
#include "SanitizedBuild.h"
#include "ServiceServer.h"
#include "StringExtension.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// One mebibyte, 1,048,576 bytes, the unit for the memory allowance and for the cap on bytes this
// side leaves queued.
constexpr qint64 kMiB = 1024 * 1024;

// The process's peak resident memory in bytes, since the last resetPeakMemory().
qint64 peakMemory()
{
    // Linux only. VmHWM is given in kB. For a line "VmHWM:   123456 kB", mid(6) drops the label,
    // trim and split leave "123456", and ×1024 gives 126,418,944 bytes. If the file can't be
    // opened or has no such line, the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Writing "5" to clear_refs resets the peak resident size to the current one. Without it, a peak
// from an earlier row or from building test data would hide this row's growth. The result is true
// only if the file opens and exactly one byte is written.
bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Signs only the address with the in-process service's private key. `extra` goes between the sign
// line and the blank line that ends the headers, so each extra line must end in CRLF. There is no
// Connection header, so HTTP/1.1 keeps the connection alive.
QByteArray signedGet(const QString &address, const QByteArray &extra = QByteArray())
{
    return "GET /VelmoraFine/" + address.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\nsign: "
           + RequestSigning::forGet(address, InProcessService::privateKey()) + "\r\n" + extra + "\r\n";
}

// The login for DemoMember::second. Pass "close" to have the service end the connection after its
// reply, which lets a reading loop stop when the state changes.
QByteArray loginRequest(const QByteArray &connection = "keep-alive")
{
    const RequestSigning::Fields fields{{"code", DemoMember::second},
                                        {"pwd", StringExtension::md5String16(DemoMember::password)}};
    // The body repeats the same two fields the signature covers, in the same order. Content-Length
    // is the body's byte count.
    const QByteArray body = "code=" + fields.at(0).second.toUtf8() + "&pwd=" + fields.at(1).second.toUtf8();
    return "POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nsign: "
           + RequestSigning::forPost(fields, InProcessService::privateKey()) + "\r\nConnection: " + connection
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// 256 MiB of zeros, deflated: a few hundred KiB on the wire.
QByteArray deflatedZeros()
{
    // Allocates 256 MiB in this process while the row data is built. That is before the test
    // function resets the peak, so this buffer doesn't count against the allowance.
    const QByteArray zlib = qCompress(QByteArray(256 * kMiB, '\0'), 9);
    // What remains is the bare compressed stream, sent as the request body.
    return zlib.mid(4); // qCompress puts the length first
}

// Announces 100,000 bytes of body and sends none. It has no sign header, so whatever the service
// does next, only a deadline can end a sender that keeps trickling.
QByteArray slowBodyHead()
{
    return "POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\n";
}
} // namespace

// One TLS server serves every row of endsSoonAndCostsLittle. loginBesideHeldConnections starts its
// own plain server with fewer connections.
class TestHostileRequests : public QObject
{
    Q_OBJECT

    InProcessService m_service;
    // Built on *m_service.app, so it must not outlive m_service. Being declared after it, it is
    // destroyed first even without cleanupTestCase.
    std::unique_ptr<ServiceServer> m_tls;

    // A failed bind ends the whole run through qFatal rather than failing one test. The caller
    // owns the returned server.
    std::unique_ptr<ServiceServer> startServer(ServiceServer::Options options)
    {
        auto server = std::make_unique<ServiceServer>(*m_service.app, options);
        QString error;
        if (!server->bind(&error))
            qFatal("cannot listen: %s", qPrintable(error));
        server->start();
        return server;
    }

private slots:
    void initTestCase()
    {
        // Without both, every memory check below would compare -1 values.
        QVERIFY2(resetPeakMemory() && peakMemory() > 0, "the test reads the process's peak memory");
        ServiceServer::Options options;
        options.certificatePath = QDir(LocalService::certificateDir()).filePath(QStringLiteral("server.pem"));
        options.keyPath = QDir(LocalService::certificateDir()).filePath(QStringLiteral("server.key"));
        // Header and request deadlines are passed through memberWaitMs, like the rows' closing
        // limits. The keep-alive idle limit of 500 ms is fixed, matching the fixed 2,000 ms of the
        // idle row.
        options.headerArrivalMs = memberWaitMs(1000);
        options.requestArrivalMs = memberWaitMs(1500);
        options.keepAliveIdleMs = 500;
        m_tls = startServer(options);
    }
    void cleanupTestCase() { m_tls.reset(); }

    // Sent over TLS: `opening`, then `repeated` up to `repeats` times, each
    // `intervalMs` after the last (0: as fast as the service reads). The
    // connection must end within `closedWithinMs` of the start, after a reply
    // that starts with `reply` when one is named, and the process's memory
    // must not grow by 64 MiB on the way (more in the sanitized build).
    void endsSoonAndCostsLittle_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("repeated");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("closedWithinMs");

        // Built once here, outside the measured window.
        const QByteArray deflated = deflatedZeros();
        // A few hundred KiB on the wire that would inflate to 256 MiB. A 415 within 3 s, together
        // with the memory check, shows the body was refused without being inflated.
        QTest::newRow("a compressed body")
            << "POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: gzip\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                   + QByteArray::number(deflated.size()) + "\r\n\r\n" + deflated
            << QByteArray() << 0 << 0 << QByteArray("HTTP/1.1 415") << memberWaitMs(3000);
        // The chunk size "10000" is hex for 65,536, matching the 64 KiB payload. 1,536 chunks × 64
        // KiB = 96 MiB, more than the 64 MiB allowance if the service kept it.
        QTest::newRow("a chunked body of 96 MiB")
            << QByteArray("POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n")
            << "10000\r\n" + QByteArray(64 * 1024, 'a') + "\r\n"
            << 96 * 16 << 0 << QByteArray() << memberWaitMs(3000);
        // About 8,009 bytes per line with no blank line to end the headers. The 500 ms limit is
        // below the header deadline, so the close must come from size, not from a timer.
        QTest::newRow("12,000 header lines of 8 KB")
            << QByteArray("GET /VelmoraFine/team/checkVersion?versionId=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            << "X-Pad: " + QByteArray(8000, 'a') + "\r\n"
            << 12000 << 0 << QByteArray() << memberWaitMs(500);
        // Lines of about 12 bytes each. The request is otherwise valid and signed, so the 431
        // answers the count of lines alone.
        QByteArray lines;
        for (int i = 0; i < 200; ++i)
            lines += "X-Line: " + QByteArray::number(i) + "\r\n";
        QTest::newRow("200 short header lines")
            << signedGet(QStringLiteral("team/checkVersion?versionId=1"), lines) << QByteArray() << 0 << 0
            << QByteArray("HTTP/1.1 431") << memberWaitMs(1000);
        // Only the headers go: the refusal must come before the body.
        QTest::newRow("an upload of 7 MiB without a session")
            << "POST /VelmoraFine/artical/updateUserImg HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\nsign: "
                   + RequestSigning::forPost({}, InProcessService::privateKey())
                   + "\r\nContent-Type: multipart/form-data; boundary=XX\r\nContent-Length: "
                   + QByteArray::number(7 * kMiB) + "\r\n\r\n"
            << QByteArray() << 0 << 0 << QByteArray("HTTP/1.1 200 OK") << memberWaitMs(3000);
        // 60 bytes at 100 ms would take 6,000 ms, twice the 3,000 ms window. The loop stops on the
        // timer, and the service must already have closed on its request deadline.
        QTest::newRow("a body sent a byte at a time")
            << slowBodyHead() << QByteArray("a") << 60 << 100 << QByteArray() << memberWaitMs(3000);
        // One signed request answered with 200, then silence. The keep-alive idle limit has to end
        // the connection.
        QTest::newRow("an idle kept-alive connection") << signedGet(QStringLiteral("team/checkVersion?versionId=1"))
                                                       << QByteArray() << 0 << 0 << QByteArray("HTTP/1.1 200") << 2000;
        // Has neither the intruder nor the sign header: it is refused with a 403, and the
        // connection ends within 1 s.
        QTest::newRow("a refused request")
            << QByteArray("GET /VelmoraFine/team/checkVersion?versionId=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            << QByteArray() << 0 << 0 << QByteArray("HTTP/1.1 403") << 1000;
    }
    void endsSoonAndCostsLittle()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, repeated);
        QFETCH(int, repeats);
        QFETCH(int, intervalMs);
        QFETCH(QByteArray, reply);
        QFETCH(int, closedWithinMs);

        QSslSocket socket;
        // Peer checks are off, so the handshake doesn't depend on how the service's certificate
        // chains.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_tls->port()));
        QVERIFY(socket.waitForEncrypted(memberWaitMs(5000)));
        // Reset after the handshake, so TLS setup is not counted as the request's cost.
        QVERIFY(resetPeakMemory());
        const qint64 before = peakMemory();

        QElapsedTimer timer;
        timer.start();
        QByteArray replies;
        const auto connected = [&] { return socket.state() == QAbstractSocket::ConnectedState; };
        // Appends whatever arrives within `ms`. A timeout or a close just returns.
        const auto take = [&](int ms) {
            if (socket.waitForReadyRead(ms))
                replies += socket.readAll();
        };
        socket.write(opening);
        // Stops early once the service closes or the row's window is spent, so a large `repeats`
        // never outlasts the limit.
        for (int i = 0; i < repeats && connected() && timer.elapsed() < closedWithinMs; ++i) {
            socket.write(repeated);
            if (intervalMs > 0) {
                take(intervalMs);
                continue;
            }
            // Little is kept on this side: the service reads what it is sent, or ends the connection.
            while (connected() && socket.bytesToWrite() + socket.encryptedBytesToWrite() > kMiB)
                socket.waitForBytesWritten(50);
        }
        // Keeps reading in 20 ms steps, so the close is seen soon after it happens.
        while (connected() && timer.elapsed() < closedWithinMs)
            take(20);
        // Catches bytes already buffered when the close was noticed.
        replies += socket.readAll();
        const qint64 elapsed = timer.elapsed();
        // This includes this process's own send buffers, which the wait on written bytes above
        // keeps near 1 MiB.
        const qint64 grown = peakMemory() - before;

        QVERIFY2(!connected(), qPrintable(QStringLiteral("still open after %1 ms").arg(elapsed)));
        if (!reply.isEmpty())
            QVERIFY2(replies.startsWith(reply), replies.left(200).constData());
        QVERIFY2(grown < memoryAllowance(64 * kMiB), qPrintable(QStringLiteral("%1 MiB more").arg(grown / kMiB)));
    }

    // Connections that hold every thread: bodies that trickle in and
    // kept-alive connections between their requests. A login on a new
    // connection still answers in time.
    void loginBesideHeldConnections()
    {
        // Plain TCP and at most 8 connections, while 24 are held below: three times the limit.
        ServiceServer::Options options;
        options.tls = false;
        options.maxConnections = 8;
        const std::unique_ptr<ServiceServer> server = startServer(options);

        std::vector<std::unique_ptr<QTcpSocket>> held;
        // Returns false if the connection doesn't come up within 2 s. Otherwise it keeps the
        // socket in `held`, so the connection stays open. flush pushes the bytes out without an
        // event loop.
        const auto open = [&](const QByteArray &opening) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, quint16(server->port()));
            if (!socket->waitForConnected(2000))
                return false;
            socket->write(opening);
            socket->flush();
            held.push_back(std::move(socket));
            return true;
        };
        // 12 rounds × 2 = 24 connections. Slow bodies land at even indices and signed GETs at odd
        // ones, which keepUp relies on.
        for (int i = 0; i < 12; ++i) {
            QVERIFY(open(slowBodyHead()));
            QVERIFY(open(signedGet(QStringLiteral("team/checkVersion?versionId=1"))));
        }
        // Each goes on at its pace: a byte of body, or its next request.
        const auto keepUp = [&] {
            for (size_t i = 0; i < held.size(); ++i) {
                QTcpSocket &socket = *held[i];
                // Discards replies so unread data doesn't pile up.
                socket.readAll();
                if (socket.state() == QAbstractSocket::ConnectedState) {
                    socket.write(i % 2 == 0 ? QByteArray("a")
                                            : signedGet(QStringLiteral("team/checkVersion?versionId=1")));
                    socket.flush();
                }
            }
        };
        keepUp();
        QTest::qWait(400); // past the age at which a waiting connection may give up its thread
        keepUp();

        QElapsedTimer timer;
        timer.start();
        QTcpSocket login;
        login.connectToHost(QHostAddress::LocalHost, quint16(server->port()));
        QVERIFY(login.waitForConnected(2000));
        login.write(loginRequest("close"));
        QByteArray answer;
        // Allows up to 10 s so a slow reply is still captured and shown, but the pass limit below
        // is memberWaitMs(2000).
        while (login.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 10000) {
            if (login.waitForReadyRead(50))
                answer += login.readAll();
        }
        answer += login.readAll();
        const qint64 elapsed = timer.elapsed();
        // Needs both the HTTP 200 and a JSON status of 1, so a transport success with a refused
        // login fails.
        QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.contains("\"status\":1"), answer.left(300).constData());
        QVERIFY2(elapsed < memberWaitMs(2000), qPrintable(QString::number(elapsed)));
    }
};

QTEST_GUILESS_MAIN(TestHostileRequests)
#include "tst_hostilerequests.moc"
