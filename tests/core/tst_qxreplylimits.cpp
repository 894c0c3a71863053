/*
 * Drives the request client against a loopback server whose replies each test scripts, and checks
 * three limits: a reply that keeps trickling bytes ends once the application clock reaches the
 * deadline for its kind, a body over kMaxReplyBytes fails, and a redirect is followed only to the
 * same host and port. init starts a fresh ScriptedServer for each row and points the client at it
 * through QX_SERVICE_ROOT. cleanup cancels pending requests and resets the clock before the server
 * is destroyed. Results are tallied in a LimitOutcome, which the callbacks that send passes to the
 * client fill in.
 */
#include "Clock.h"
#include "QXNetworkingApi.h"

#include <memory>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

// How the request client ends replies that would hold a screen or the memory
// hostage, and where it refuses to follow a redirect.

namespace {

// The one failure text expected in every limit case here; tests compare whole failure lists
// against it.
const QString kLimitFailure = QStringLiteral("网络不给力哦");

// A loopback HTTP server that answers each request head by running its script on
// the connection: the script writes what it likes, when it likes.
class ScriptedServer : public QObject
{
public:
    std::function<void(QTcpSocket *, const QByteArray &target)> script;
    QList<QByteArray> targets;

    // Listens on a port the OS chooses; QVERIFY in a constructor only records the failure and
    // returns, so a failed listen leaves a server whose port() is 0.
    ScriptedServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // A request head may arrive split across reads, so each connection keeps its
                    // own buffer until the blank line that ends the head.
                    QByteArray &buffer = m_heads[socket];
                    buffer += socket->readAll();
                    const qsizetype end = buffer.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // Takes the second space-separated word of the request line, the target; "GET
                    // /VelmoraFine/a?userId=1 HTTP/1.1" gives "/VelmoraFine/a?userId=1", and a
                    // line with no space gives an empty target.
                    const QByteArray target = buffer.left(buffer.indexOf('\n')).split(' ').value(1);
                    buffer.clear(); // bodies of these requests are small and ignored
                    // Every request is recorded even when no script is set, so the redirect test
                    // can count what each server was asked.
                    targets.append(target);
                    if (script)
                        script(socket, target);
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Base URL for the client; redirect locations are also built from it.
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/VelmoraFine/").arg(port()); }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_heads;
};

// Callback tally for a single request: calls() counts both kinds, so a test can wait for exactly
// one answer and then check which kind it was.
struct LimitOutcome
{
    int successes = 0;
    QStringList failures;
    int calls() const { return successes + int(failures.size()); }
};

// Sends one request of the kind named: "GET", "POST" or "upload".
void send(const QString &kind, LimitOutcome &outcome)
{
    // Both callbacks write into outcome by reference, so each test keeps outcome alive until it
    // has waited on calls().
    const auto success = [&outcome](QNetworkReply *, const QJsonObject &) { ++outcome.successes; };
    const auto failure = [&outcome](QNetworkReply *, const QString &text) { outcome.failures << text; };
    // Any kind other than "GET" or "POST" sends an upload, whose callbacks take no reply, hence
    // the separate lambdas.
    if (kind == "GET")
        QXNetworkingApi::GET("a?userId=1", success, failure);
    else if (kind == "POST")
        QXNetworkingApi::POST("a", {{"userId", 1}}, success, failure);
    else
        QXNetworkingApi::uploadWithPOST(
            "a", {{"userId", 1}}, QByteArray("jpeg"), [&outcome](const QJsonObject &) { ++outcome.successes; },
            [&outcome](const QString &text) { outcome.failures << text; });
}

} // namespace

class TestQXReplyLimits : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server;

private slots:
    void init()
    {
        // A new server per row gives a new port and an empty targets list.
        server = std::make_unique<ScriptedServer>();
        // Set for every row because the port differs each time.
        qputenv("QX_SERVICE_ROOT", server->root().toUtf8());
    }
    void cleanup()
    {
        // Ends requests still open, such as a dripping reply, and the short wait lets queued
        // socket events run while the server still exists.
        QXNetworkingApi::cancel();
        Clock::reset();
        QTest::qWait(20);
        server.reset();
    }

    // One byte at a time, never 10 s without one: the time-out alone would wait
    // for ever. The overall deadline runs on the application's clock.
    void drippingReplyEndsAtItsDeadline_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("deadlineMs");
        QTest::newRow("GET") << "GET" << QXNetworkingApi::kRequestDeadlineMs;
        QTest::newRow("POST") << "POST" << QXNetworkingApi::kRequestDeadlineMs;
        QTest::newRow("upload") << "upload" << QXNetworkingApi::kUploadDeadlineMs;
    }
    void drippingReplyEndsAtItsDeadline()
    {
        QFETCH(QString, kind);
        QFETCH(int, deadlineMs);
        // Shared: the socket and its drip may outlive this function.
        auto dripped = std::make_shared<int>(0);
        // Announces 100000 bytes but sends one space every 10 ms, so the reply is never complete
        // and never idle for long.
        server->script = [dripped](QTcpSocket *socket, const QByteArray &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
            auto *drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket, dripped] {
                socket->write(" ");
                ++*dripped;
            });
            drip->start(10);
        };
        // With the clock frozen, only advance() moves time towards the deadline.
        Clock::setFixedNow(QDateTime::currentDateTimeUtc());
        LimitOutcome outcome;
        send(kind, outcome);
        // Five drip bytes show the reply is streaming before the clock moves.
        QTRY_VERIFY(*dripped >= 5);
        // Puts the clock one millisecond before the deadline counted from send; the wait gives the
        // client a chance to act wrongly.
        Clock::advance(deadlineMs - 1);
        QTest::qWait(30);
        QCOMPARE(outcome.calls(), 0); // still receiving, still in time
        // The last millisecond reaches the deadline exactly, which must end the reply with a
        // single failure.
        Clock::advance(1);
        QTRY_COMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.failures, QStringList{kLimitFailure});
    }

    // Refused as it arrives, whether announced or not; exactly the limit passes.
    void oversizeReplyIsRefused_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<bool>("accepted");
        // Rows cover one byte over the limit under both framings, a huge announced size with
        // almost no body, and exactly the limit, which must pass.
        const qint64 limit = QXNetworkingApi::kMaxReplyBytes;
        QTest::newRow("announced, one byte over") << "length" << limit + 1 << false;
        QTest::newRow("chunked, one byte over") << "chunked" << limit + 1 << false;
        QTest::newRow("announced 300 MB, little sent") << "announce-only" << qint64(300) * 1000 * 1000 << false;
        QTest::newRow("exactly the limit") << "length" << limit << true;
    }
    void oversizeReplyIsRefused()
    {
        QFETCH(QString, framing);
        QFETCH(qint64, bodySize);
        QFETCH(bool, accepted);
        // A JSON object padded to the size wanted.
        const QByteArray head = "{\"status\":1,\"msg\":\"";
        const QByteArray tail = "\"}";
        // Subtracting the head and tail lengths makes the whole body exactly bodySize bytes. For
        // announce-only, 10 padding bytes are sent while Content-Length still states bodySize, so
        // only the announcement can trigger the refusal.
        const qsizetype padding = framing == "announce-only" ? 10 : qsizetype(bodySize) - head.size() - tail.size();
        const QByteArray body = head + QByteArray(padding, 'x') + tail;
        server->script = [&](QTcpSocket *socket, const QByteArray &) {
            QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            if (framing == "chunked") {
                response += "Transfer-Encoding: chunked\r\n\r\n";
                // Splits the body into 1 MiB chunks, each preceded by its size in hex (1048576
                // gives 100000), and closes with the zero-size chunk, so the client sees no
                // Content-Length.
                for (qsizetype at = 0; at < body.size(); at += 1 << 20) {
                    const QByteArray chunk = body.mid(at, 1 << 20);
                    response += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
                }
                response += "0\r\n\r\n";
            } else {
                // In the announce-only row the stated length exceeds the bytes written, so the
                // connection stays open waiting for the rest.
                response += "Content-Length: " + QByteArray::number(bodySize) + "\r\n\r\n" + body;
            }
            socket->write(response);
        };
        LimitOutcome outcome;
        QElapsedTimer timer;
        timer.start();
        send("GET", outcome);
        // The long timeout leaves time for a body near the limit to be sent and read.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls(), 1, 20000);
        // Refused on the announcement, not after the 10 s time-out.
        if (framing == "announce-only")
            QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(outcome.successes, accepted ? 1 : 0);
        if (!accepted)
            QCOMPARE(outcome.failures, QStringList{kLimitFailure});
    }

    // The signature, "intruder" and the member's id never reach another origin.
    void redirectIsFollowedOnlyWithinTheOrigin_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin") << "same" << true;
        QTest::newRow("another port") << "port" << false;
        QTest::newRow("another host name") << "host" << false;
    }
    void redirectIsFollowedOnlyWithinTheOrigin()
    {
        QFETCH(QString, where);
        QFETCH(bool, followed);
        // A second server on another port; it must never be asked, even in the row whose redirect
        // points at it.
        ScriptedServer other;
        const auto answerOk = [](QTcpSocket *socket, const QByteArray &) {
            const QByteArray body = "{\"status\":1,\"msg\":\"\",\"result\":null}";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        };
        other.script = answerOk;
        QByteArray location;
        if (where == "same")
            location = server->root().toUtf8() + "moved";
        else if (where == "port")
            location = other.root().toUtf8() + "moved";
        else
            location = QStringLiteral("http://localhost:%1/VelmoraFine/moved").arg(server->port()).toUtf8();
        // The first request gets a 302 to location; a request for .../moved, reached only by
        // following it, gets a valid JSON answer.
        server->script = [&](QTcpSocket *socket, const QByteArray &target) {
            if (target.endsWith("/moved")) {
                answerOk(socket, target);
                return;
            }
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
        };

        LimitOutcome outcome;
        send("GET", outcome);
        QTRY_COMPARE(outcome.calls(), 1);
        // Gives a redirect that was followed by mistake time to reach a server before the targets
        // are counted.
        QTest::qWait(30);
        QCOMPARE(outcome.successes, followed ? 1 : 0);
        QCOMPARE(other.targets.size(), 0);
        // Followed means the original request plus /moved; refused means only the original. In the
        // host row a followed redirect would also land here, so this count is what shows it was
        // refused.
        QCOMPARE(server->targets.size(), followed ? 2 : 1);
    }
};

QTEST_GUILESS_MAIN(TestQXReplyLimits)
#include "tst_qxreplylimits.moc"
