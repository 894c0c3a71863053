// The built qx-service over HTTPS, as the client meets it: requests signed and
// escaped by the client's own signer (not the service's), form bodies, the
// images at the server root, scripted replies and concurrent grabs.

#include "LocalService.h"
#include "QXConfig.h"
#include "QXNetworkingApi.h"
#include "StringExtension.h"
#include "ServiceServer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <QUrlQuery>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Signs an address with the client's own signer and the configured private key, over the unescaped
// text. The service must therefore recompute the signature from the address as it decodes it.
// Returns UTF-8 bytes for the "sign" header.
QByteArray signGet(const QString &address)
{
    return QXNetworkingApi::signatureWithString(address, QXConfig::privateKey()).toUtf8();
}

// Everything a test reads from one reply, copied out so the reply can be deleted at once. Error
// and status keep their defaults of no error and 0 when nothing arrived.
struct Answer
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int httpStatus = 0;
    QByteArray contentType;
    QByteArray body;
    QByteArray contentTypeOptions; // "X-Content-Type-Options"
    // A body that is not a JSON object (empty, HTML or an array) yields an empty object. Lookups
    // on it then fall back to their defaults instead of failing here.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Waits up to 15 seconds for the reply, then copies it into an Answer. If the deadline passes, the
// reply is read as it stands, so a hung request shows up in the caller's comparison as a wrong
// status, usually 0.
Answer wait(QNetworkReply *reply)
{
    // The spy is made only for an unfinished reply, because a finished one never emits finished
    // again and waiting on it would always use the full timeout.
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(15000);
    }
    Answer answer{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll(),
                  reply->rawHeader("X-Content-Type-Options")};
    // The reply belongs to its manager and may still be delivering signals, so it is left for the
    // event loop to delete.
    reply->deleteLater();
    return answer;
}

// One client session against one service root. It owns its own network access manager, so separate
// Clients use separate connections, and it keeps a token set by logIn or by a test. Requests carry
// the same headers as the client's, and signing uses the client-side signer.
class Client
{
public:
    explicit Client(const LocalService &service)
        : m_root(service.rootUrl())
    {
    }

    // The session token sent in the header "token" (none while empty).
    QByteArray token;

    // Logs the demo member in and keeps the session token; the member's id.
    qint64 logIn(const DemoData::Member &member);

    // Starts a GET without waiting, so a test can launch many at once and collect them later with
    // wait. The address is escaped by the client's escapedPath and parsed strictly from the
    // encoded bytes, so the wire carries the client's escaping rather than QUrl's. The caller
    // supplies the signature, which lets a test send a wrong or empty one.
    QNetworkReply *startGet(const QString &address, const QByteArray &sign)
    {
        QNetworkRequest request(
            QUrl::fromEncoded(m_root.toUtf8() + QXNetworkingApi::escapedPath(address), QUrl::StrictMode));
        request.setRawHeader("intruder", "ios");
        request.setRawHeader("sign", sign);
        // An empty token means logged out, and then the header is left out entirely rather than
        // sent empty.
        if (!token.isEmpty())
            request.setRawHeader("token", token);
        return m_manager.get(request);
    }
    Answer get(const QString &address) { return wait(startGet(address, signGet(address))); }

    // Sends the fields as a form body, each key and value escaped with toPercentEncoding first.
    // This keeps a space, '+', '&' or '=' inside a value from splitting or changing the fields.
    // Values go through QVariant::toString, so an int 1 is sent as the text "1".
    Answer post(const QString &path, const QVariantMap &fields)
    {
        QUrlQuery body;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            body.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(it.key())),
                              QString::fromUtf8(QUrl::toPercentEncoding(it.value().toString())));
        QNetworkRequest request(QUrl(m_root + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("intruder", "ios");
        // The signature covers the field map, not the body text, so the service has to decode the
        // body before it can verify the request.
        request.setRawHeader("sign", QXNetworkingApi::signatureWithPramaters(fields, QXConfig::privateKey()).toUtf8());
        if (!token.isEmpty())
            request.setRawHeader("token", token);
        return wait(m_manager.post(request, body.query(QUrl::FullyEncoded).toUtf8()));
    }

    // Sends no signature, token or client headers, as a browser or image view would. Used for
    // pages and files outside the signed API.
    Answer plainGet(const QUrl &url) { return wait(m_manager.get(QNetworkRequest(url))); }

    // Exposed so a test can build a request the helpers would not, such as an unsigned oversized
    // post.
    QNetworkAccessManager &manager() { return m_manager; }

private:
    // The API root from the service. Paths are appended to it as plain text, which works because
    // it ends in a slash, as initTestCase checks.
    QString m_root;
    QNetworkAccessManager m_manager;
};

// Whether the process runs (an ended one may stay a zombie until reaped).
bool serviceRuns(qint64 pid)
{
    // Reads /proc/<pid>/stat; the state letter sits two characters after the last ')'. The last
    // ')' is used because the command name in parentheses may itself contain ')' or spaces.
    // Example: "1234 (qx-service) S 1 …" has ')' at index 16, and index 18 holds 'S', so the
    // process counts as running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // With no stat file the process is gone or already reaped, so the answer is false.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    // The states 'Z' (zombie) and 'X' (dead) count as ended. The size check keeps close + 2 inside
    // a short read.
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z' && text.at(close + 2) != 'X';
}

// Hashes a typed password with the client's StringExtension helper, the form the login endpoint
// takes in "pwd".
QString digest(const QString &typed)
{
    return StringExtension::md5String16(typed);
}

// Reads the token from the top-level "token" and the id from result.userId. On a failed login both
// lookups miss, leaving an empty token and returning 0, so the caller's comparison with the
// expected id is what fails.
qint64 Client::logIn(const DemoData::Member &member)
{
    const QJsonObject login =
        post("user/judgeUserBycp", {{"code", member.code}, {"pwd", digest(member.password)}}).json();
    token = login.value("token").toString().toLatin1();
    return login.value("result").toObject().value("userId").toInteger();
}
} // namespace

// The test object shares one service, m_service, which initTestCase starts and most slots use.
// Slots that need another service or process start their own and leave m_service running.
class TestLocalService : public QObject
{
    Q_OBJECT
private slots:
    // Stops the run if the service cannot start. The service publishes its root and CA path in the
    // environment, and plainHttpOnlyWhenAsked later checks these come back after a second service.
    void initTestCase()
    {
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        QCOMPARE(qEnvironmentVariable("QX_SERVICE_ROOT"), m_service.rootUrl());
        QVERIFY(m_service.rootUrl().endsWith(QStringLiteral("/VelmoraFine/")));
        QCOMPARE(qEnvironmentVariable("QX_CA_CERTIFICATE"), m_service.caCertificatePath());
    }

    void firstScreensOverHttps()
    {
        Client client(m_service);
        const DemoData::Member member = LocalService::demoMembers().constFirst();
        const QJsonObject login =
            client.post("user/judgeUserBycp", {{"code", member.code}, {"pwd", digest(member.password)}}).json();
        QCOMPARE(login.value("status").toInt(), 1);
        QVERIFY(!login.value("token").toString().isEmpty());
        QVERIFY(login.contains("isSetPwd"));
        client.token = login.value("token").toString().toLatin1();
        const int userId = login.value("result").toObject().value("userId").toInt();
        // Asks for the next member's wallet with this member's token. For example, userId 1 asks
        // for userId=2, and the service must refuse with 403.
        QCOMPARE(client.get(QStringLiteral("Wallet/selectByPrimaryKey?userId=%1").arg(userId + 1)).httpStatus, 403);
        // The demo avatar is named relative to the server root and served there.
        const QString headImg = login.value("result").toObject().value("headImg").toString();
        QVERIFY(headImg.startsWith("upload/head/"));
        // The avatar path is relative to the server root, not the API root, and is fetched without
        // any client headers.
        const Answer avatar = client.plainGet(QUrl(m_service.serverRoot() + headImg));
        QCOMPARE(avatar.httpStatus, 200);
        // Compared by the same leading bytes that imagesAreServedFromTheServerRoot writes at the
        // start of its sample file.
        QVERIFY(avatar.body.startsWith(QByteArray::fromHex("89504E47")));

        const Answer list = client.get(QStringLiteral("order/selectGainOrder?userId=%1").arg(userId));
        QCOMPARE(list.httpStatus, 200);
        QVERIFY(list.contentType.startsWith("application/json"));
        QVERIFY(!list.json().value("result").toObject().value("list2").toArray().isEmpty());
        QCOMPARE(client.get("team/checkVersion?versionId=1").json().value("status").toInt(), 1);
        QCOMPARE(
            client.get(QStringLiteral("message/findNewsCount?userId=%1").arg(userId)).json().value("status").toInt(),
            1);
        QCOMPARE(client.get("artical/selectTopArticle").json().value("status").toInt(), 1);

        // A form value with characters that need escaping reaches the check intact.
        const Answer wrong =
            client.post("user/judgeUserBycp", {{"code", QStringLiteral("1380000000 +&=张")}, {"pwd", digest("x")}});
        // A 200 with status 0 means the escaped fields arrived whole and passed the signature
        // check, and the login simply failed. Broken escaping would instead change the fields or
        // fail the signature with 403.
        QCOMPARE(wrong.httpStatus, 200);
        QCOMPARE(wrong.json().value("status").toInt(), 0);
    }

    void escapedQueryIsCheckedOverTheRawText()
    {
        Client client(m_service);
        const QString address = QStringLiteral("nothing/here?name=张 三&a=1");
        // The route does not exist, so 404 shows the signature was accepted. The 403 for the same
        // route below shows the signature is checked before the route is looked up.
        QCOMPARE(wait(client.startGet(address, signGet(address))).httpStatus, 404); // signature accepted
        // This signature covers the escaped, reordered query text. The service must refuse it,
        // because it signs only the decoded text in the order it was sent.
        QCOMPARE(wait(client.startGet(address, QXNetworkingApi::sign("a=1&name=%E5%BC%A0%20%E4%B8%89&privateKey="
                                                                     + QXConfig::privateKey())
                                                   .toUtf8()))
                     .httpStatus,
                 403);
        // With an empty "sign" header the answer is 403 with status 0, and none of the protected
        // list data is returned.
        const Answer unsigned_ = wait(client.startGet("order/selectGainOrder?userId=1", QByteArray()));
        QCOMPARE(unsigned_.httpStatus, 403);
        // A default of -1 keeps a missing status from passing as 0.
        QCOMPARE(unsigned_.json().value("status").toInt(-1), 0);
        QVERIFY(!unsigned_.json().contains("list2"));
    }

    // Pages the web page screen opens, asked for as it asks: no headers.
    void articlePagesNeedNoHeaders_data()
    {
        // Each row gives the address under the API root, the expected status, and the text
        // expected in the page's <h1>. An unknown article still gets an HTML page, with status
        // 404.
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("heading");
        QTest::newRow("member rules") << "artical/shareArticle?articleId=8" << 200 << QStringLiteral("会员规则");
        QTest::newRow("user agreement") << "web/findArticleById?articleId=3" << 200 << QStringLiteral("用户协议");
        QTest::newRow("no such site page") << "web/findArticleById?articleId=8" << 404 << QStringLiteral("页面不存在");
    }
    void articlePagesNeedNoHeaders()
    {
        QFETCH(QString, address);
        QFETCH(int, httpStatus);
        QFETCH(QString, heading);
        Client client(m_service);
        const Answer page = client.plainGet(QUrl(m_service.rootUrl() + address));
        QCOMPARE(page.httpStatus, httpStatus);
        QVERIFY(page.contentType.startsWith("text/html"));
        // The page body is printed when the heading is missing.
        QVERIFY2(QString::fromUtf8(page.body).contains(QStringLiteral("<h1>%1</h1>").arg(heading)),
                 page.body.constData());
    }

    // The running service's own files: members' data for its user alone.
    void filesAtRestArePrivate()
    {
        // Any group or other permission bit on either path fails the test, so both must be
        // owner-only.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        for (const QString &path : {m_service.databasePath(), m_service.uploadsDir()})
            QVERIFY2(QFileInfo::exists(path) && !(QFileInfo(path).permissions() & others), qPrintable(path));
    }

    void imagesAreServedFromTheServerRoot()
    {
        // Files under the uploads directory are served under "upload/" at the server root. Writing
        // straight into it shows that mapping without going through an upload endpoint.
        QVERIFY(QDir().mkpath(m_service.uploadsDir() + "/head"));
        QFile file(m_service.uploadsDir() + "/head/sample.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("89504E470D0A1A0A") + "rest");
        file.close();
        Client client(m_service);
        const Answer image = client.plainGet(QUrl(m_service.serverRoot() + "upload/head/sample.png"));
        QCOMPARE(image.httpStatus, 200);
        QCOMPARE(image.body, QByteArray::fromHex("89504E470D0A1A0A") + "rest");
        // Served as the image its name says, never as what a browser might read into its bytes.
        QCOMPARE(image.contentType, QByteArray("image/png"));
        QCOMPARE(image.contentTypeOptions, QByteArray("nosniff"));
        // The escaped dots are parsed from encoded bytes so QUrl does not collapse them. If the
        // server decoded and followed them, the path would reach service.sqlite above "upload/",
        // and the test refuses both a 200 and the database's header.
        const Answer escape =
            client.plainGet(QUrl::fromEncoded(m_service.serverRoot().toUtf8() + "upload/%2E%2E/service.sqlite"));
        QVERIFY(escape.httpStatus != 200);
        QVERIFY(!escape.body.startsWith("SQLite format"));
    }

    void oversizedBodiesAreRefused()
    {
        Client client(m_service);
        QNetworkRequest request(QUrl(m_service.rootUrl() + "user/judgeUserBycp"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("intruder", "ios");
        // About 9 MiB (9 × 1024 × 1024 bytes plus "code="), unsigned. A 413 rather than 403 shows
        // the size limit is applied before the signature check. The next request shows the service
        // kept running.
        const Answer big = wait(client.manager().post(request, "code=" + QByteArray(9 * 1024 * 1024, '1')));
        QCOMPARE(big.httpStatus, 413);
        QCOMPARE(client.get("team/checkVersion?versionId=1").httpStatus, 200); // still serving
    }

    void scriptedReplies()
    {
        Client client(m_service);
        // The first demo member logs in as id 1.
        QCOMPARE(client.logIn(LocalService::demoMembers().at(0)), 1);
        // The script for order/gainOrder takes a count of 1, so it answers one request. The
        // identical request after it reaches the real handler, whose message differs.
        QVERIFY(
            m_service.scriptReply("order/gainOrder", {{"status", 2}, {"msg", QStringLiteral("请重新登录")}}, 200, 1));
        const QJsonObject scripted = client.get("order/gainOrder?userId=1&orderId=4").json();
        QCOMPARE(scripted.value("status").toInt(), 2);
        QCOMPARE(scripted.value("msg").toString(), QStringLiteral("请重新登录"));
        QCOMPARE(client.get("order/gainOrder?userId=1&orderId=4").json().value("msg").toString(),
                 QStringLiteral("自己的订单，不能抢喔"));

        // A non-JSON body with an HTML content type comes back byte for byte, which lets a test
        // feed the client a reply it cannot parse.
        QVERIFY(m_service.scriptRawReply("Wallet/selectByPrimaryKey", 200, "<html>not json</html>", "text/html"));
        QCOMPARE(client.get("Wallet/selectByPrimaryKey?userId=1").body, QByteArray("<html>not json</html>"));
        // An empty object with status 500 gives an error status whatever the body.
        QVERIFY(m_service.scriptReply("message/findNewsCount", {}, 500));
        QCOMPARE(client.get("message/findNewsCount?userId=1").httpStatus, 500);
        // After clearing, both scripted routes answer from their real handlers again.
        QVERIFY(m_service.clearScriptedReplies());
        QCOMPARE(client.get("message/findNewsCount?userId=1").httpStatus, 200);
        QCOMPARE(client.get("Wallet/selectByPrimaryKey?userId=1").json().value("status").toInt(), 1);
    }

    // The tests' service checks the names of every request against its
    // route, before any scripted reply, and keeps what came over the wire.
    void strictFieldsAndTheRequestsSeen()
    {
        Client client(m_service);
        QCOMPARE(client.logIn(LocalService::demoMembers().at(0)), 1);
        // Passing true empties the log, so the logIn request above is not counted.
        m_service.seenRequests(true);
        const QVariantMap bills{{"userId", 1}, {"billType", 0}, {"payStyle", 0}};
        QCOMPARE(client.post("bill/selectBill", bills).json().value("status").toInt(), 1);
        QVariantMap paged = bills;
        paged.insert("currentPage", 1);
        paged.insert("pageSize", 10);
        // Two fields the route does not name, added to the three accepted ones, turn the answer
        // into 400 with the mismatch message.
        const Answer refused = client.post("bill/selectBill", paged);
        QCOMPARE(refused.httpStatus, 400);
        QVERIFY2(refused.json().value("msg").toString().startsWith(QStringLiteral("字段不符")),
                 qPrintable(refused.json().value("msg").toString()));
        QVERIFY(m_service.scriptReply("order/selectGainOrder", {{"status", 1}, {"result", QJsonObject()}}, 200, 1));
        // The extra "page" field is refused even though a script is waiting for this route, so the
        // field check runs first. The script is still unused and answers the next request.
        QCOMPARE(client.get("order/selectGainOrder?userId=1&page=2").httpStatus, 400);
        QCOMPARE(client.get("order/selectGainOrder?userId=1").json().value("status").toInt(), 1);

        const QJsonArray seen = m_service.seenRequests();
        // Four entries: two posts and two gets. Refused requests are kept too: entry 1 has 5
        // fields (3 + 2) and entry 2 has its full query text.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.at(0)["target"].toString(), QStringLiteral("bill/selectBill"));
        QCOMPARE(seen.at(0)["fields"].toArray().size(), 3);
        QCOMPARE(seen.at(1)["fields"].toArray().size(), 5);
        QCOMPARE(seen.at(2)["method"].toString(), QStringLiteral("GET"));
        QCOMPARE(seen.at(2)["target"].toString(), QStringLiteral("order/selectGainOrder?userId=1&page=2"));
        m_service.seenRequests(true);
        QVERIFY(m_service.seenRequests().isEmpty());
    }

    void concurrentGrabsMatchOnce()
    {
        Client client(m_service), first(m_service), fifth(m_service);
        // Member 2 owns the offer to be grabbed, while members 1 and 5 compete for it.
        QCOMPARE(client.logIn(LocalService::demoMembers().at(1)), 2);
        QCOMPARE(first.logIn(LocalService::demoMembers().at(0)), 1);
        QCOMPARE(fifth.logIn(LocalService::demoMembers().at(4)), 5);
        const QJsonArray offers =
            client.get("order/selectGainOrder?userId=2").json().value("result").toObject().value("list2").toArray();
        qint64 orderId = 0;
        for (const QJsonValue &offer : offers) {
            // Picks an offer whose userA is 2. The last match wins, and orderId stays 0 when none
            // matches, which the next check catches.
            if (offer.toObject().value("userA").toInt() == 2)
                orderId = offer.toObject().value("orderId").toInteger();
        }
        QVERIFY(orderId > 0);
        QList<QNetworkReply *> replies;
        // Sixteen grabs in flight at once, since startGet does not wait. Odd i sends from member
        // 1, even i from member 5, eight each.
        for (int i = 0; i < 16; ++i) {
            const QString address =
                QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(i % 2 ? 1 : 5).arg(orderId);
            replies << (i % 2 ? first : fifth).startGet(address, signGet(address));
        }
        int done = 0, refused = 0;
        for (QNetworkReply *reply : replies) {
            const QJsonObject answer = wait(reply).json();
            (answer.value("status").toInt() == 1 ? done : refused) += 1;
        }
        QCOMPARE(done, 1);
        QCOMPARE(refused, 15);

        // A named connection keeps the default connection free. The inner block ends the query
        // before the connection closes. Assigning an empty QSqlDatabase drops the last handle, so
        // removeDatabase does not find it still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        {
            db.setDatabaseName(m_service.databasePath());
            // Read-only, so this check cannot change the service's file.
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("PRAGMA integrity_check") && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(query.exec(
                QStringLiteral("SELECT COUNT(*) FROM order_children WHERE payee_order_id = %1").arg(orderId)));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 1);
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }

    // Connections that open and then send nothing (a TLS handshake that
    // never starts) hold no one else up.
    void slowConnectionsHoldNoOneUp()
    {
        // Two hundred raw TCP connections that never begin TLS. The vector keeps them open until
        // the slot returns.
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 200; ++i) {
            slow.push_back(std::make_unique<QTcpSocket>());
            slow.back()->connectToHost(QHostAddress::LocalHost, quint16(m_service.port()));
        }
        // Each must finish connecting within 5 seconds.
        for (auto &socket : slow)
            QVERIFY(socket->state() == QAbstractSocket::ConnectedState || socket->waitForConnected(5000));
        // Every one accepted and waiting: the service accepts connections in
        // arrival order, so once a later one has been answered, the slow
        // ones are all in. (All of them connect at once; accepting them takes
        // a while in a sanitizer build.)
        QCOMPARE(Client(m_service).get("team/checkVersion?versionId=1").json().value("status").toInt(), 1);
        Client client(m_service);
        // Timed only after the first request above got through, so this measures a request made
        // while all 200 idle connections are held open.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(client.get("team/checkVersion?versionId=1").json().value("status").toInt(), 1);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }

    // The fixture's service ends with the process that started it, even one
    // killed without a chance to stop it.
    void serviceEndsWithItsTestProcess()
    {
        // Reruns this same binary with QX_LOCAL_SERVICE_CHILD set, which sends main into
        // runFixtureChild.
        QProcess fixture;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QX_LOCAL_SERVICE_CHILD", "1");
        fixture.setProcessEnvironment(environment);
        fixture.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(fixture.waitForStarted(5000));
        QByteArray line;
        QDeadlineTimer deadline(20000);
        // Reads until one whole line has arrived, 20 seconds pass, or the child exits.
        while (!line.contains('\n') && !deadline.hasExpired() && fixture.state() == QProcess::Running) {
            fixture.waitForReadyRead(200);
            line += fixture.readAllStandardOutput();
        }
        // toLongLong gives 0 for unreadable text, and the line is then printed in the failure.
        const qint64 servicePid = line.trimmed().toLongLong();
        QVERIFY2(servicePid > 0, line.constData());
        QVERIFY(serviceRuns(servicePid));
        // Kills the child outright, leaving its service no chance to be stopped. The service must
        // still be gone within 5 seconds.
        fixture.kill();
        QVERIFY(fixture.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!serviceRuns(servicePid), 5000);
    }

    void secondServiceOnTheSamePortIsRefused()
    {
        QTemporaryDir dir;
        QProcess second;
        // A plain-HTTP instance on the port already in use, with its own temporary database so it
        // cannot touch the first service's data. It must exit with code 1 without announcing it is
        // listening, and the first service must keep answering.
        second.start(LocalService::binaryPath(),
                     {"--port", QString::number(m_service.port()), "--http", "--db", dir.filePath("other.sqlite")});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(!second.readAllStandardOutput().contains("listening"));
        QCOMPARE(Client(m_service).get("team/checkVersion?versionId=1").httpStatus, 200);
    }

    // The help names every development endpoint that --dev turns on.
    void helpNamesTheDevelopmentEndpoints()
    {
        QProcess help;
        help.start(LocalService::binaryPath(), {"--help"});
        QVERIFY(help.waitForFinished(10000));
        const QByteArray text = help.readAllStandardOutput();
        QVERIFY2(text.contains("--dev"), text.constData());
        // The SMS path comes from ServiceServer's own constant, so the check follows that constant
        // if it changes.
        for (const QByteArray endpoint : {QByteArray("/__dev/push"), QByteArray(ServiceServer::DevSmsCodePath)})
            QVERIFY2(text.contains(endpoint), endpoint.constData());
    }

    void plainHttpOnlyWhenAsked()
    {
        LocalService::Options options;
        // With TLS off, the root becomes http on 127.0.0.1.
        options.tls = false;
        LocalService http(options);
        QVERIFY2(http.start(), qPrintable(http.errorString()));
        QVERIFY(http.rootUrl().startsWith("http://127.0.0.1:"));
        Client client(http);
        QCOMPARE(client.get("team/checkVersion?versionId=1").json().value("status").toInt(), 1);
        // Stopping this service must restore m_service's environment values, which the next line
        // checks.
        http.stop();
        // The first service's settings are back.
        QCOMPARE(qEnvironmentVariable("QX_SERVICE_ROOT"), m_service.rootUrl());
    }

private:
    // Default options, so TLS is on. It is started in initTestCase and lives as long as the test
    // object.
    LocalService m_service;
};

// As a test process that is killed: starts the fixture's service, says its
// process id and waits to be killed.
int runFixtureChild(int argc, char *argv[])
{
    // Errors go to stderr with exit code 1, so the parent sees no id line.
    QCoreApplication app(argc, argv);
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(service.errorString()));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(service.processId()));
    // Standard output is a pipe here, so without the flush the id would sit in the buffer and the
    // parent would wait out its deadline.
    std::fflush(stdout);
    // Sleeps longer than the parent waits, so the process ends only by being killed.
    QThread::sleep(60);
    return 0;
}

QX_TEST_SUITE_MAIN(TestLocalService)
{
    // Checked before any application object exists, so the child branch builds only its own.
    if (qEnvironmentVariableIsSet("QX_LOCAL_SERVICE_CHILD"))
        return runFixtureChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLocalService test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localservice.moc"
