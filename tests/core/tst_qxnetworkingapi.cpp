/*
 * Tests QXNetworkingApi's GET, POST and upload calls against a loopback HTTP responder, checking
 * what goes out (target, sign, token, proof and intruder headers, form and multipart bodies) and
 * what comes back to the caller. LoopbackServer parses each request, records it in `requests`, and
 * replies with the Canned answer its `answer` hook picks, or holds the reply until release().
 * Outcome hands out the four callback kinds and counts successes and failures, notes the thread
 * they ran on and whether a reply pointer was null. init() starts a fresh server for each test and
 * points QX_SERVICE_ROOT at its port. cleanup() restores the timeout, clears the SMS proof and
 * cancels any open requests before dropping the server.
 */
#include "NetworkModule.h"
#include "QXNetworkingApi.h"
#include "VLMUserManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

namespace {

// Put into QX_PRIVATE_KEY by initTestCase(); every expected signature ends with "&privateKey="
// followed by these bytes.
const QByteArray kKey = "00112233445566778899AABBCCDDEEFF";
// The one message every failure case expects to find in Outcome::messages, whatever went wrong.
const QString kFailure = QStringLiteral("网络不给力哦");
// Default reply body of Canned; success callbacks should receive exactly this object once it is
// parsed.
const QByteArray kOkBody = R"({"status":1,"msg":"好","result":{"n":3}})";

QString md5Upper(const QString &text)
{
    // Takes the UTF-8 bytes, hashes them with MD5 and returns the hex digest in upper case, which
    // is the form the "sign" header is compared in.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// One request as LoopbackServer parsed it off the socket.
struct Captured
{
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// How LoopbackServer should answer one request; the defaults give a 200 JSON success carrying
// kOkBody.
struct Canned
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body = kOkBody;
    bool hold = false; // answer only on release()
};

// One section of a multipart/form-data body: its own headers (lower-cased names) and its raw
// bytes.
struct Part
{
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// A minimal HTTP/1.1 responder on the loopback interface: records every
// request and answers it with what `answer` says, or keeps it waiting.
class LoopbackServer : public QObject
{
public:
    // Called once for each complete request, after it has been added to `requests`; tests replace
    // it to choose status, type, body or holding for each request.
    std::function<Canned(const Captured &)> answer = [](const Captured &) { return Canned(); };
    QList<Captured> requests;
    // Counts connections the client closed; a test reads it to see that an aborted request dropped
    // its socket.
    int disconnects = 0;

    LoopbackServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection signal can stand for
            // several queued sockets.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_buffers.insert(socket, {});
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++disconnects;
                    m_buffers.remove(socket);
                    // Drops held replies for this socket so that release() never writes to a
                    // socket that is being deleted. Walking backwards keeps the remaining indexes
                    // valid while entries are removed.
                    for (qsizetype i = m_held.size() - 1; i >= 0; --i) {
                        if (m_held.at(i).first == socket)
                            m_held.removeAt(i);
                    }
                    // deleteLater() is needed because this runs inside the socket's own signal.
                    socket->deleteLater();
                });
            }
        });
    }
    ~LoopbackServer() override
    {
        // The accepted sockets are children of m_server. They are unhooked from this object first,
        // so no handler here runs against members that are being destroyed.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
            socket->disconnect(this);
            delete socket;
        }
    }
    quint16 port() const { return m_server.serverPort(); }
    qsizetype heldCount() const { return m_held.size(); }
    void release()
    {
        // Takes the held list and leaves m_held empty, so each held reply is sent once, in the
        // order the requests arrived.
        const auto held = std::exchange(m_held, {});
        for (const auto &[socket, canned] : held)
            respond(socket, canned);
    }

private:
    // Adds the new bytes to this socket's buffer, then pulls out as many complete requests as it
    // holds, since several can arrive on one kept-alive connection. It returns to wait for the
    // next readyRead as soon as a header block or a body is incomplete.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Captured request;
            // Splitting on '\n' leaves a trailing '\r' on each line; trimmed() below removes it.
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            // Header lines follow the request line. A line with no colon, or with one in first
            // place, is skipped. A repeated header keeps its last value, because insert()
            // replaces.
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                           lines.at(i).mid(colon + 1).trimmed());
            }
            // A request with no Content-Length, such as a GET, is taken to have an empty body.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // For example, with headEnd 100 and a length of 20, nothing is taken until the buffer
            // holds at least 124 bytes.
            if (buffer.size() < headEnd + 4 + length)
                return;
            request.body = buffer.mid(headEnd + 4, length);
            // Consumes this request so that the next pass of the loop starts at the following one.
            buffer.remove(0, headEnd + 4 + length);
            requests.append(request);
            // The request is recorded before the answer is chosen, so held requests already show
            // in `requests` and their count.
            const Canned canned = answer(request);
            if (canned.hold)
                m_held.append({socket, canned});
            else
                respond(socket, canned);
        }
    }
    // Writes a bare status line, an optional Content-Type and always a Content-Length, so the
    // client can find where the body ends on a connection that stays open. An empty contentType
    // leaves that header out altogether.
    static void respond(QTcpSocket *socket, const Canned &canned)
    {
        QByteArray response = "HTTP/1.1 " + QByteArray::number(canned.status) + " X\r\n";
        if (!canned.contentType.isEmpty())
            response += "Content-Type: " + canned.contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(canned.body.size()) + "\r\n\r\n";
        socket->write(response + canned.body);
    }

    QTcpServer m_server;
    // Bytes received but not yet parsed, per socket; the entry is removed when the socket
    // disconnects.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Replies waiting for release(), each paired with the socket it belongs to.
    QList<QPair<QTcpSocket *, Canned>> m_held;
};

// Counts what reaches the caller and where.
struct Outcome
{
    int successes = 0;
    int failures = 0;
    // Latched to true if any callback ever runs on a thread other than the application's main
    // thread.
    bool offMainThread = false;
    // Latched to true if a success or failure block ever receives a null reply pointer; finished()
    // and error() never touch it.
    bool nullTask = false;
    QJsonObject reply;
    QStringList messages;

    int calls() const { return successes + failures; }
    void noteThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMainThread = true;
    }
    // Each block captures `this`, so the Outcome must stay alive until its callbacks have run or
    // can no longer run.
    QXNetworkingApi::SuccessBlock success()
    {
        return [this](QNetworkReply *task, const QJsonObject &object) {
            noteThread();
            nullTask = nullTask || !task;
            ++successes;
            reply = object;
        };
    }
    QXNetworkingApi::FailureBlock failure()
    {
        return [this](QNetworkReply *task, const QString &message) {
            noteThread();
            nullTask = nullTask || !task;
            ++failures;
            messages << message;
        };
    }
    // Variants without a reply pointer, used with the upload overload that takes FinishedBlock and
    // ErrorBlock.
    QXNetworkingApi::FinishedBlock finished()
    {
        return [this](const QJsonObject &object) {
            noteThread();
            ++successes;
            reply = object;
        };
    }
    QXNetworkingApi::ErrorBlock error()
    {
        return [this](const QString &message) {
            noteThread();
            ++failures;
            messages << message;
        };
    }
};

// Splits a multipart/form-data body into its parts.
QList<Part> multipartParts(const Captured &request)
{
    // The boundary is whatever follows "boundary=" (9 characters) in the Content-Type; a quoted
    // boundary has its quotes removed.
    const QByteArray type = request.headers.value("content-type");
    QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    QList<Part> parts;
    const QByteArray delimiter = "--" + boundary;
    // Each pass starts at a delimiter. "--" straight after one marks the closing delimiter, which
    // ends the loop.
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        if (request.body.mid(from, 2) == "--")
            break;
        // Skips the CRLF that ends the delimiter line.
        from += 2; // CRLF after the delimiter
        // A part ends at CRLF followed by the full delimiter. That CRLF belongs to the delimiter,
        // so a body holding "\r\n--" followed by other bytes stays whole.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(from, next - from);
        const qsizetype headEnd = chunk.indexOf("\r\n\r\n");
        Part part;
        // Header lines come before the first blank line of the chunk; their names are lower-cased
        // as in Captured.
        for (const QByteArray &line : chunk.left(headEnd).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        part.body = chunk.mid(headEnd + 4);
        parts.append(part);
        // next + 2 steps past the CRLF and onto the following delimiter.
        from = next + 2;
    }
    return parts;
}

// Returns the quoted value of `name` in the part's Content-Disposition, or empty if it is absent.
// It finds the first `name="`, and `filename="` also contains that text, so looking up "name"
// relies on name coming before filename.
QByteArray dispositionParameter(const Part &part, const QByteArray &name)
{
    const QByteArray disposition = part.headers.value("content-disposition");
    const QByteArray key = name + "=\"";
    const qsizetype start = disposition.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype from = start + key.size();
    // The value ends at the next double quote, which is why the tests expect quotes inside names
    // to arrive escaped as %22.
    return disposition.mid(from, disposition.indexOf('"', from) - from);
}

QString stampNow()
{
    // Local time as 12 fixed-width digits. Tests take one before and one after a call to bracket
    // the timestamp that starts a generated file name.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
}

} // namespace

class TestQXNetworkingApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackServer> server;

    // Service root on this test's server; every expected target starts with its path.
    QString rootFor(quint16 port) const { return QStringLiteral("http://127.0.0.1:%1/VelmoraFine/").arg(port); }
    // Lets queued hand-backs run so that a second call would be seen.
    static void settle() { QTest::qWait(30); }

private slots:
    // Test mode keeps the saved user in test-only locations. The suite starts logged out and sets
    // the private key before the shared instance is first used. The instance must be the same
    // object each time, and the default timeout must be 10000 ms.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        qputenv("QX_PRIVATE_KEY", kKey);
        QVERIFY(QXNetworkingApi::sharedNetworking());
        QCOMPARE(QXNetworkingApi::sharedNetworking(), QXNetworkingApi::sharedNetworking());
        QCOMPARE(QXNetworkingApi::timeoutInterval(), 10000);
    }
    void init()
    {
        // A new server for each test means request counts and held replies always start from zero.
        server = std::make_unique<LoopbackServer>();
        qputenv("QX_SERVICE_ROOT", rootFor(server->port()).toUtf8());
    }
    void cleanup()
    {
        // Restores the shared settings that tests change, and cancels requests still open.
        // settle() then lets their queued failures run before the server goes away.
        QXNetworkingApi::setTimeoutInterval(10000);
        QXNetworkingApi::setSmsProof(QString());
        QXNetworkingApi::cancel();
        settle();
        server.reset();
    }

    // Without the network module every request fails as an unreachable
    // service's would: once, later, and not for an owner that is gone. Run in
    // a child process of this suite whose environment names a module that is
    // not there.
    void requestsFailWithoutTheNetworkModule()
    {
        // In the normal run, this test starts the suite again as a child process, with
        // QX_NETWORK_MODULE naming a path that does not exist and only this test function
        // selected. The branch after the return is what runs inside that child.
        if (qEnvironmentVariableIsEmpty("QX_NETWORK_MODULE")) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QX_NETWORK_MODULE"),
                       QDir::temp().filePath(QStringLiteral("no-such/libqx_network.so")));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("tst_qxnetworkingapi"), QStringLiteral("requestsFailWithoutTheNetworkModule")});
            // The child gets up to 60 s. It must exit normally with code 0, and its merged output
            // must contain "network module:".
            QVERIFY(child.waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains(QStringLiteral("network module:")), qPrintable(output));
            return;
        }
        // Inside the child: the module could not be loaded.
        QVERIFY(!NetworkModule::module().isLoaded());
        Outcome get, post, upload, ownerless;
        QXNetworkingApi::GET("Wallet/selectByPrimaryKey?userId=12", get.success(), get.failure());
        QXNetworkingApi::POST("order/odChRe", {{"userId", 12}}, post.success(), post.failure());
        QXNetworkingApi::uploadWithPOST("x/up", {}, QByteArray("img"), upload.finished(), upload.error());
        auto owner = std::make_unique<QObject>();
        QXNetworkingApi::GET("team/selectMyTeam?userId=12", ownerless.success(), ownerless.failure(), owner.get());
        // The owner is gone before any hand-back can run, so its callbacks must never fire.
        owner.reset();
        // Nothing is delivered during the calls themselves; the three failures arrive later from
        // the event loop.
        QCOMPARE(get.calls() + post.calls() + upload.calls(), 0);
        QTRY_COMPARE(get.calls() + post.calls() + upload.calls(), 3);
        settle();
        for (const Outcome *outcome : {&get, &post, &upload}) {
            QCOMPARE(outcome->failures, 1);
            QCOMPARE(outcome->messages, QStringList{QStringLiteral("网络不给力哦")});
        }
        QCOMPARE(ownerless.calls(), 0);
        // Without the module, no request reached the server.
        QVERIFY(server->requests.isEmpty());
    }

    // Each row gives the path passed to GET, the request target expected on the wire and the
    // expected "sign" header. A path with no query is expected to carry its own text as the sign.
    // For a query, the expected sign is md5Upper of its pairs sorted by name, with the raw values,
    // then "&privateKey=" and the key. A trailing "?" hashes an empty pair list, giving
    // "&privateKey=...".
    void getSendsSignedEscapedAddress_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("sign");
        QTest::newRow("no query") << "artical/selectTopArticle" << QByteArray("/VelmoraFine/artical/selectTopArticle")
                                  << "artical/selectTopArticle";
        QTest::newRow("grab") << "order/gainOrder?userId=12&orderId=34"
                              << QByteArray("/VelmoraFine/order/gainOrder?userId=12&orderId=34")
                              << md5Upper("orderId=34&userId=12&privateKey=" + kKey);
        QTest::newRow("double slash") << "sign//insertOneSign?userId=5"
                                      << QByteArray("/VelmoraFine/sign//insertOneSign?userId=5")
                                      << md5Upper("userId=5&privateKey=" + kKey);
        QTest::newRow("trailing ?") << "order/selectProvideDetailList?"
                                    << QByteArray("/VelmoraFine/order/selectProvideDetailList?")
                                    << md5Upper("&privateKey=" + kKey);
        // The values are percent-encoded exactly once on the wire: UTF-8, space, '%', '+', '#',
        // '[' and ']' are escaped, so "%2B" becomes "%252B", while ':' and '@' stay. The signature
        // covers the unescaped values sorted by name.
        QTest::newRow("raw values escaped once")
            << QStringLiteral("user/inviteUser?userId=5&ownCode=张 三&code=a%2Bb+c#d[e]&pwd=x:y@z")
            << QByteArray("/VelmoraFine/user/inviteUser?userId=5&ownCode=%E5%BC%A0%20%E4%B8%89"
                          "&code=a%252Bb%2Bc%23d%5Be%5D&pwd=x:y@z")
            << md5Upper(QStringLiteral("code=a%2Bb+c#d[e]&ownCode=张 三&pwd=x:y@z&userId=5&privateKey=") + kKey);
        QTest::newRow("sub-delimiters kept") << "x?t=!$'()*,;~" << QByteArray("/VelmoraFine/x?t=!$'()*,;~")
                                             << md5Upper("t=!$'()*,;~&privateKey=" + kKey);
    }
    // Expects exactly one success, on the main thread, with a non-null reply and the parsed
    // kOkBody. Exactly one GET must reach the server, with the expected target and sign and with
    // intruder set to "ios".
    void getSendsSignedEscapedAddress()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        QFETCH(QString, sign);
        Outcome outcome;
        QXNetworkingApi::GET(path, outcome.success(), outcome.failure());
        QTRY_COMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.successes, 1);
        QVERIFY(!outcome.offMainThread);
        QVERIFY(!outcome.nullTask);
        QCOMPARE(outcome.reply, QJsonDocument::fromJson(kOkBody).object());

        QCOMPARE(server->requests.size(), 1);
        const Captured &request = server->requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, target);
        QCOMPARE(request.headers.value("sign"), sign.toUtf8());
        QCOMPARE(request.headers.value("intruder"), QByteArray("ios"));
    }

    // Signed or not, every request of a logged-in member says whose session it
    // acts in; before login and after logout none does.
    void sessionTokenGoesWithEveryRequestWhileLoggedIn()
    {
        // Sends one GET, one POST and one upload, then waits until all three have been answered.
        const auto sendAll = [] {
            Outcome get, post, upload;
            QXNetworkingApi::GET("Wallet/selectByPrimaryKey?userId=12", get.success(), get.failure());
            QXNetworkingApi::POST("order/odChRe", {{"userId", 12}}, post.success(), post.failure());
            QXNetworkingApi::uploadWithPOST("x/up", {}, QByteArray("img"), "a.png", upload.success(), upload.failure());
            QTRY_COMPARE(get.calls() + post.calls() + upload.calls(), 3);
        };
        // Requests 0 to 2 go out logged out, 3 to 5 as member 12, and 6 after the logout below.
        sendAll();
        VLMUser member;
        member.userId = qint64(12);
        member.token = QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9");
        QVERIFY(VLMUserManager::saveUser(member));
        sendAll();
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        // Empty blocks: the request is still sent, and it is only checked on the server side.
        QXNetworkingApi::GET("x?userId=12", {}, {});
        QTRY_COMPARE(server->requests.size(), 7);
        for (int i = 0; i < server->requests.size(); ++i) {
            // The token header must match exactly while logged in, and must be missing, not merely
            // empty, otherwise.
            const bool loggedIn = i >= 3 && i < 6;
            QCOMPARE(server->requests.at(i).headers.value("token"), loggedIn ? member.token.toUtf8() : QByteArray());
            QCOMPARE(server->requests.at(i).headers.contains("token"), loggedIn);
        }
    }

    // Sends one request and answers what reached the wire with it.
    Captured sendOne(const QString &method, const QString &path)
    {
        // Index where this call's request will be recorded.
        const qsizetype before = server->requests.size();
        Outcome outcome;
        if (method == QLatin1String("GET"))
            QXNetworkingApi::GET(path, outcome.success(), outcome.failure());
        else
            QXNetworkingApi::POST(path, {{"code", "13800000002"}, {"pwd", "P"}}, outcome.success(), outcome.failure());
        // QTRY_COMPARE returns from the enclosing function when it fails. Wrapping it in a void
        // lambda lets a method that returns Captured use it.
        [&] { QTRY_COMPARE(outcome.calls(), 1); }();
        // value() gives an empty Captured if nothing reached the server, so a header check then
        // finds no header.
        return server->requests.value(before);
    }

    // The proof of a checked code goes with the one request that spends it,
    // however the service answers that request, and with no other.
    void smsProofGoesWithTheRequestThatSpendsIt_data()
    {
        // Each row names a request that spends the proof, and how the server answers it: success,
        // a refusal with status 0, or HTTP 500.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("found password, done") << "team/ForgetPwd" << 200 << kOkBody;
        QTest::newRow("registration, refused") << "user/register" << 200 << QByteArray(R"({"status":0,"msg":"不"})");
        QTest::newRow("password change, failed") << "user/UpdateUserPwd" << 500 << QByteArray("{}");
    }
    void smsProofGoesWithTheRequestThatSpendsIt()
    {
        QFETCH(QString, path);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        // Only the request whose target ends with `path` gets the row's status and body; every
        // other request gets the default success.
        server->answer = [path, httpStatus, body](const Captured &request) {
            Canned canned;
            if (request.target.endsWith(path.toUtf8())) {
                canned.status = httpStatus;
                canned.body = body;
            }
            return canned;
        };
        QXNetworkingApi::setSmsProof(QStringLiteral("0123456789abcdef0123456789abcdef"));
        // Requests before it, a login and the money forms among them, carry none.
        for (const QString &other : {QStringLiteral("user/judgeUserBycp"), QStringLiteral("bill/selectBill"),
                                     QStringLiteral("order/addProvideOrder"), QStringLiteral("sms/commitCode")})
            QVERIFY2(!sendOne("POST", other).headers.contains("proof"), qPrintable(other));
        QVERIFY(!sendOne("GET", "order/selectGainOrder?userId=12").headers.contains("proof"));

        // The spending request carries the proof exactly as it was set.
        QCOMPARE(sendOne("POST", path).headers.value("proof"), QByteArray("0123456789abcdef0123456789abcdef"));
        // Spent: neither the same request again nor any other carries it.
        for (const QString &next : {path, QStringLiteral("team/ForgetPwd"), QStringLiteral("user/judgeUserBycp")})
            QVERIFY2(!sendOne("POST", next).headers.contains("proof"), qPrintable(next));
    }

    // A proof left unspent belongs to the session it was handed out in: a
    // login or a logout drops it; the same session stored again keeps it.
    void sessionChangeDropsAnUnspentSmsProof_data()
    {
        // Each row says whether the proof set in the `before` session survives the switch to
        // `after`.
        QTest::addColumn<QString>("before"); // "" logged out, or the member's token
        QTest::addColumn<QString>("after");  // "" a logout
        QTest::addColumn<bool>("kept");
        QTest::newRow("login") << ""
                               << "0A1B2C3D4E5F60718293A4B5C6D7E8F9" << false;
        QTest::newRow("logout") << "0A1B2C3D4E5F60718293A4B5C6D7E8F9"
                                << "" << false;
        QTest::newRow("login again") << "0A1B2C3D4E5F60718293A4B5C6D7E8F9"
                                     << "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" << false;
        // Same token, different nickname: only the profile changes, so the proof is kept.
        QTest::newRow("profile stored") << "0A1B2C3D4E5F60718293A4B5C6D7E8F9"
                                        << "0A1B2C3D4E5F60718293A4B5C6D7E8F9" << true;
    }
    void sessionChangeDropsAnUnspentSmsProof()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, kept);
        // An empty token stores no user, which is a logout; otherwise it stores member 12 with
        // that token and nickname.
        const auto store = [](const QString &token, const QString &nickName) {
            std::optional<VLMUser> member;
            if (!token.isEmpty()) {
                member.emplace();
                member->userId = qint64(12);
                member->token = token;
                member->nickName = nickName;
            }
            return VLMUserManager::saveUser(member);
        };
        QVERIFY(store(before, QStringLiteral("甲")));
        QXNetworkingApi::setSmsProof(QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(store(after, QStringLiteral("乙")));
        QCOMPARE(sendOne("POST", "team/ForgetPwd").headers.contains("proof"), kept);
        // A logout and a login in turn leave the member where they were, but
        // the proof of the first session does not come back.
        QXNetworkingApi::setSmsProof(QStringLiteral("0123456789abcdef0123456789abcdef"));
        // Steps to the opposite state and back to `after`. A logged-out `after` first logs in with
        // the first token, and any other `after` first logs out.
        QVERIFY(store(after.isEmpty() ? QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9") : QString(), QString()));
        QVERIFY(store(after, QString()));
        QVERIFY(!sendOne("POST", "user/UpdateUserPwd").headers.contains("proof"));
        // Leaves the suite logged out for the tests that follow.
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
    }

    void postSendsSignedFormBody()
    {
        // Mixed value types: the expected body shows true sent as 1 and 1.5 as "1.5".
        const QVariantMap parameters{{"userId", 12},
                                     {"orderChildId", 7},
                                     {"note", QStringLiteral("a+b&c=d 张")},
                                     {"flag", true},
                                     {"amount", 1.5}};
        Outcome outcome;
        QXNetworkingApi::POST("order/odChRe", parameters, outcome.success(), outcome.failure());
        QTRY_COMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.successes, 1);
        QVERIFY(!outcome.offMainThread);

        const Captured &request = server->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/VelmoraFine/order/odChRe"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // Fields are sorted by name. '+', '&', '=', space and UTF-8 in values are percent-encoded,
        // so the note's separators cannot split the form.
        QCOMPARE(request.body, QByteArray("amount=1.5&flag=1&note=a%2Bb%26c%3Dd%20%E5%BC%A0"
                                          "&orderChildId=7&userId=12"));
        // The signature covers the same sorted fields with the raw values, not the encoded ones.
        QCOMPARE(request.headers.value("sign"),
                 md5Upper(QStringLiteral("amount=1.5&flag=1&note=a+b&c=d 张&orderChildId=7&userId=12"
                                         "&privateKey=")
                          + kKey)
                     .toUtf8());
        QCOMPARE(request.headers.value("intruder"), QByteArray("ios"));
    }

    void uploadSendsSignedImagePart()
    {
        // The length is given because the literal holds a NUL byte. The "\r\n--" inside also
        // checks that the part body comes back byte for byte.
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 jpeg \r\n-- bytes \x00\xFF\xD9", 22);
        Outcome outcome;
        const QString before = stampNow();
        QXNetworkingApi::uploadWithPOST("artical/updateUserImg", {{"userId", 12}, {"token", "t k"}}, jpeg,
                                        outcome.finished(), outcome.error());
        QTRY_COMPARE(outcome.calls(), 1);
        const QString after = stampNow();
        QCOMPARE(outcome.successes, 1);
        QCOMPARE(outcome.reply.value("msg").toString(), QStringLiteral("好"));

        const Captured &request = server->requests.first();
        QCOMPARE(request.target, QByteArray("/VelmoraFine/artical/updateUserImg"));
        QVERIFY(request.headers.value("content-type").startsWith("multipart/form-data; boundary="));
        // Both form fields are signed, sorted by name, with the raw value "t k".
        QCOMPARE(request.headers.value("sign"), md5Upper("token=t k&userId=12&privateKey=" + kKey).toUtf8());
        QCOMPARE(request.headers.value("intruder"), QByteArray("ios"));

        const QList<Part> parts = multipartParts(request);
        // Form fields come first in name order, then the image part.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(dispositionParameter(parts[0], "name"), QByteArray("token"));
        QCOMPARE(parts[0].body, QByteArray("t k"));
        QCOMPARE(dispositionParameter(parts[1], "name"), QByteArray("userId"));
        QCOMPARE(parts[1].body, QByteArray("12"));
        QCOMPARE(dispositionParameter(parts[2], "name"), QByteArray("image"));
        const QString fileName = QString::fromUtf8(dispositionParameter(parts[2], "filename"));
        QVERIFY2(QRegularExpression("^\\d{12}\\.png$").match(fileName).hasMatch(), qPrintable(fileName));
        // The fixed-width digits compare as text in time order, so the stamp must lie between the
        // readings taken before and after.
        QVERIFY(fileName.left(12) >= before && fileName.left(12) <= after);
        // The part is labelled image/png whatever the bytes are.
        QCOMPARE(parts[2].headers.value("content-type"), QByteArray("image/png"));
        QCOMPARE(parts[2].body, jpeg);
    }

    void unsignedUploadsCarryNoSignature()
    {
        // A signed request first: its signature must not ride along.
        Outcome first;
        // A signed request goes first, so a sign header left over from it would show up on the
        // uploads.
        QXNetworkingApi::GET("a?x=1", first.success(), first.failure());
        QTRY_COMPARE(first.successes, 1);

        Outcome byPath;
        const QString before = stampNow();
        // The overload with a file path: the space in the service path is sent as %20.
        QXNetworkingApi::uploadWithPOST("up/file 1", {{"userId", 3}}, QByteArray("DATA"), "/somewhere/proof.jpg",
                                        byPath.success(), byPath.failure());
        QTRY_COMPARE(byPath.successes, 1);
        Outcome byList;
        // With a list of images, the file name argument plays no part in the part names.
        QXNetworkingApi::uploadWithPOST("up/many", {{"userId", 3}}, {QByteArray("A"), QByteArray("B")}, "ignored.png",
                                        byList.success(), byList.failure());
        QTRY_COMPARE(byList.successes, 1);
        const QString after = stampNow();

        QCOMPARE(server->requests.size(), 3);
        const Captured &filePart = server->requests.at(1);
        QCOMPARE(filePart.target, QByteArray("/VelmoraFine/up/file%201"));
        // Uploads made with a file name carry no sign header, though they still carry intruder.
        QVERIFY(!filePart.headers.contains("sign"));
        QCOMPARE(filePart.headers.value("intruder"), QByteArray("ios"));
        QList<Part> parts = multipartParts(filePart);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(dispositionParameter(parts[0], "name"), QByteArray("userId"));
        QCOMPARE(dispositionParameter(parts[1], "name"), QByteArray("file"));
        QString fileName = QString::fromUtf8(dispositionParameter(parts[1], "filename"));
        // The sent file name is the 12-digit stamp followed by the base name of the given path.
        QVERIFY2(QRegularExpression("^\\d{12}proof\\.jpg$").match(fileName).hasMatch(), qPrintable(fileName));
        QVERIFY(fileName.left(12) >= before && fileName.left(12) <= after);
        // The .jpg extension gives the part type image/jpeg.
        QCOMPARE(parts[1].headers.value("content-type"), QByteArray("image/jpeg"));
        QCOMPARE(parts[1].body, QByteArray("DATA"));

        const Captured &imageParts = server->requests.at(2);
        QCOMPARE(imageParts.target, QByteArray("/VelmoraFine/up/many"));
        QVERIFY(!imageParts.headers.contains("sign"));
        parts = multipartParts(imageParts);
        QCOMPARE(parts.size(), 3);
        // All image parts share the stamp of the first one, followed by their index and ".png".
        const QString stamp = QString::fromUtf8(dispositionParameter(parts[1], "filename")).left(12);
        for (int i = 0; i < 2; ++i) {
            const Part &part = parts.at(i + 1);
            QCOMPARE(dispositionParameter(part, "name"), QByteArray("image"));
            QCOMPARE(QString::fromUtf8(dispositionParameter(part, "filename")), stamp + QString::number(i) + ".png");
            QCOMPARE(part.headers.value("content-type"), QByteArray("image/png"));
            QCOMPARE(part.body, i == 0 ? QByteArray("A") : QByteArray("B"));
        }
    }

    void quotesAndLineBreaksInPartNamesStayInsideTheHeader()
    {
        Outcome outcome;
        // A quote in a form field name, and a quote plus CRLF in the file name, test whether part
        // headers can be broken out of.
        QXNetworkingApi::uploadWithPOST("up", {{"a\"b", 1}}, QByteArray("DATA"), "/x/p\"q\r\nX-Injected: 1.jpg",
                                        outcome.success(), outcome.failure());
        QTRY_COMPARE(outcome.successes, 1);
        const QList<Part> parts = multipartParts(server->requests.first());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(dispositionParameter(parts[0], "name"), QByteArray("a%22b"));
        // The CRLF did not start a new header line in the part.
        QVERIFY(!parts[1].headers.contains("x-injected"));
        // Only the tail is compared because the name begins with the timestamp; the quote and the
        // line break arrive percent-encoded.
        QVERIFY(dispositionParameter(parts[1], "filename").endsWith("p%22q%0D%0AX-Injected: 1.jpg"));
        QCOMPARE(parts[1].body, QByteArray("DATA"));
    }

    // Reply types that must still count as success: JSON with a charset, HTML, text/json, and
    // JavaScript written in mixed case.
    void acceptedContentTypes_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("json with charset") << QByteArray("application/json; charset=utf-8");
        QTest::newRow("html") << QByteArray("text/html;charset=UTF-8");
        QTest::newRow("text/json") << QByteArray("text/json");
        QTest::newRow("javascript, upper case") << QByteArray("Text/JavaScript");
    }
    void acceptedContentTypes()
    {
        QFETCH(QByteArray, contentType);
        server->answer = [contentType](const Captured &) {
            Canned canned;
            canned.contentType = contentType;
            return canned;
        };
        Outcome outcome;
        QXNetworkingApi::GET("a", outcome.success(), outcome.failure());
        QTRY_COMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.successes, 1);
    }

    // `kind` is the call to make, optionally followed by ":refused" or ":timeout". Every other row
    // shapes the reply with status, type and body. Every row must end in exactly one failure
    // carrying kFailure.
    void everyFailureIsOneFixedText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray json = "application/json";
        for (const char *via : {"GET", "POST", "upload"}) {
            const QString v = QString::fromLatin1(via);
            QTest::addRow("%s refused", via) << v + ":refused" << 200 << json << kOkBody;
            QTest::addRow("%s timeout", via) << v + ":timeout" << 200 << json << kOkBody;
            QTest::addRow("%s status 500", via) << v << 500 << json << kOkBody;
            QTest::addRow("%s status 404", via) << v << 404 << json << kOkBody;
            // A redirect status with no Location header.
            QTest::addRow("%s status 302 without target", via) << v << 302 << json << kOkBody;
            QTest::addRow("%s not JSON", via) << v << 200 << json << QByteArray("<html>oops</html>");
            QTest::addRow("%s text/plain", via) << v << 200 << QByteArray("text/plain") << kOkBody;
            // An empty type makes respond() leave the Content-Type header out.
            QTest::addRow("%s no content type", via) << v << 200 << QByteArray() << kOkBody;
            QTest::addRow("%s JSON array", via) << v << 200 << json << QByteArray("[1,2]");
            QTest::addRow("%s JSON scalar", via) << v << 200 << json << QByteArray("1");
            QTest::addRow("%s empty body", via) << v << 200 << json << QByteArray();
        }
    }
    void everyFailureIsOneFixedText()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        const QString via = kind.section(':', 0, 0);
        const QString how = kind.section(':', 1);
        // Drops the server so the port no longer accepts connections, then points the root at it.
        if (how == "refused") {
            const quint16 closedPort = server->port();
            server.reset(); // nothing listens there any more
            qputenv("QX_SERVICE_ROOT", rootFor(closedPort).toUtf8());
        } else {
            // With a 200 ms timeout and a reply that is held and never released, the request can
            // only end by timing out.
            if (how == "timeout")
                QXNetworkingApi::setTimeoutInterval(200);
            // Field order is status, contentType, body, hold; only the timeout rows hold the
            // reply.
            server->answer = [=](const Captured &) { return Canned{status, contentType, body, how == "timeout"}; };
        }

        Outcome outcome;
        if (via == "GET")
            QXNetworkingApi::GET("a?x=1", outcome.success(), outcome.failure());
        else if (via == "POST")
            QXNetworkingApi::POST("a", {{"x", 1}}, outcome.success(), outcome.failure());
        else
            QXNetworkingApi::uploadWithPOST("a", {{"x", 1}}, QByteArray("img"), outcome.finished(), outcome.error());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls(), 1, 3000);
        // After settling, the count must still be 1, so the failure was not delivered twice.
        settle();
        QCOMPARE(outcome.calls(), 1);
        QCOMPARE(outcome.messages, QStringList{kFailure});
        QVERIFY(!outcome.offMainThread);
        QVERIFY(!outcome.nullTask);
    }

    void cancelFailsEveryRunningRequestLater()
    {
        // Every reply is held, so all three requests are still open when cancel() runs.
        server->answer = [](const Captured &) { return Canned{200, "application/json", kOkBody, true}; };
        Outcome get, post, upload;
        QObject owner;
        QXNetworkingApi::GET("a?x=1", get.success(), get.failure());
        QXNetworkingApi::POST("b", {{"y", 2}}, post.success(), post.failure(), &owner);
        QXNetworkingApi::uploadWithPOST("c", {{"z", 3}}, QByteArray("i"), upload.finished(), upload.error());
        QTRY_COMPARE(server->heldCount(), 3);

        QXNetworkingApi::cancel();
        // Handed back from the event loop, never inside cancel().
        QCOMPARE(get.calls() + post.calls() + upload.calls(), 0);
        QTRY_COMPARE(get.calls() + post.calls() + upload.calls(), 3);
        // Replies released after the cancel must not add a second callback.
        server->release();
        settle();
        for (const Outcome *outcome : {&get, &post, &upload}) {
            QCOMPARE(outcome->calls(), 1);
            QCOMPARE(outcome->messages, QStringList{kFailure});
        }
        // Upload uses error(), which never records nullTask, so only GET and POST are checked.
        QVERIFY(!get.nullTask && !post.nullTask);
    }

    void cancelWithOwnerCancelsOnlyItsRequests()
    {
        server->answer = [](const Captured &) { return Canned{200, "application/json", kOkBody, true}; };
        QObject ownerA, ownerB;
        Outcome a, b, none;
        QXNetworkingApi::GET("a?x=1", a.success(), a.failure(), &ownerA);
        QXNetworkingApi::GET("b?x=2", b.success(), b.failure(), &ownerB);
        QXNetworkingApi::GET("c?x=3", none.success(), none.failure());
        QTRY_COMPARE(server->heldCount(), 3);

        // The unowned request is not cancelled by this call; it still succeeds after release().
        QXNetworkingApi::cancel(nullptr); // no owner named: nothing to cancel
        QXNetworkingApi::cancel(&ownerA);
        // The cancelled request is not called back inside cancel(); its failure arrives later.
        QCOMPARE(a.calls(), 0);
        QTRY_COMPARE(a.failures, 1);
        QCOMPARE(a.messages, QStringList{kFailure});

        // The requests of ownerB and the unowned one are untouched and succeed once their replies
        // are released.
        server->release();
        QTRY_COMPARE(b.successes, 1);
        QTRY_COMPARE(none.successes, 1);
        settle();
        QCOMPARE(a.calls(), 1);
        QCOMPARE(b.calls(), 1);
        QCOMPARE(none.calls(), 1);
    }

    void goneOwnerIsNeverCalledBack()
    {
        server->answer = [](const Captured &) { return Canned{200, "application/json", kOkBody, true}; };
        Outcome early, late;
        auto *earlyOwner = new QObject;
        auto *lateOwner = new QObject;
        QXNetworkingApi::GET("a?x=1", early.success(), early.failure(), earlyOwner);
        QXNetworkingApi::GET("b?x=2", late.success(), late.failure(), lateOwner);
        QTRY_COMPARE(server->heldCount(), 2);

        // Destroyed while running: the request is aborted.
        delete earlyOwner;
        QTRY_COMPARE(server->disconnects, 1);
        // Destroyed after cancel() but before its failure is handed back.
        QXNetworkingApi::cancel();
        delete lateOwner;
        server->release();
        settle();
        QCOMPARE(early.calls(), 0);
        QCOMPARE(late.calls(), 0);
    }

    void concurrentRequestsKeepTheirOwnSignatures()
    {
        // All three replies are held, so the requests are in flight together before any completes.
        server->answer = [](const Captured &) { return Canned{200, "application/json", kOkBody, true}; };
        Outcome one, two, three;
        QXNetworkingApi::GET("q?userId=1", one.success(), one.failure());
        QXNetworkingApi::POST("p", {{"userId", 2}}, two.success(), two.failure());
        QXNetworkingApi::GET("q?userId=3", three.success(), three.failure());
        QTRY_COMPARE(server->heldCount(), 3);
        server->release();
        QTRY_COMPARE(one.successes + two.successes + three.successes, 3);

        QHash<QByteArray, QByteArray> signByTarget;
        for (const Captured &request : std::as_const(server->requests))
            signByTarget.insert(request.target, request.headers.value("sign"));
        // Each target carries the signature of its own parameters, so signing does not share state
        // between requests.
        QCOMPARE(signByTarget.value("/VelmoraFine/q?userId=1"), md5Upper("userId=1&privateKey=" + kKey).toUtf8());
        QCOMPARE(signByTarget.value("/VelmoraFine/p"), md5Upper("userId=2&privateKey=" + kKey).toUtf8());
        QCOMPARE(signByTarget.value("/VelmoraFine/q?userId=3"), md5Upper("userId=3&privateKey=" + kKey).toUtf8());
    }

    void requestFromWorkerThreadAnswersOnMainThread()
    {
        Outcome outcome;
        // The worker only issues the call and ends. The request is answered after the worker has
        // finished and been deleted.
        QThread *worker =
            QThread::create([&outcome] { QXNetworkingApi::GET("a?x=1", outcome.success(), outcome.failure()); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_COMPARE(outcome.successes, 1);
        // The success ran on the main thread even though the request came from the worker.
        QVERIFY(!outcome.offMainThread);
    }

    void ownerGoneBeforeTheRequestReachesTheClientSendsNothing()
    {
        Outcome outcome;
        // The request waits for the main thread, which is blocked in wait()
        // until the owner is already gone.
        QThread *worker = QThread::create([&outcome] {
            // The owner is created and destroyed on the worker while the main thread sits in
            // wait().
            auto *owner = new QObject;
            QXNetworkingApi::GET("a?x=1", outcome.success(), outcome.failure(), owner);
            delete owner;
        });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        settle();
        QCOMPARE(outcome.calls(), 0);
        // With the owner already gone, the request is dropped before anything reaches the server.
        QCOMPARE(server->requests.size(), 0);
    }
};

// Runs the suite under QCoreApplication. Its event loop drives the sockets, the queued hand-backs
// and the QTRY waits.
QTEST_GUILESS_MAIN(TestQXNetworkingApi)
#include "tst_qxnetworkingapi.moc"
