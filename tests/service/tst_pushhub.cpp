// The push channels of the devices: a device takes a member's alias only with
// that member's current session, receives what is created for the member,
// is logged out when the member logs in on another device, and is dropped
// when it goes silent.

#include "DemoData.h"
#include "InProcessService.h"
#include "LocalService.h"
#include "Messages.h"
#include "PushHub.h"
#include "QXStringExtension.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QtTest>
#include <QWebSocket>

namespace {
// One device's channel as a test sees it: its frames in arrival order.
class Device : public QObject
{
public:
    explicit Device(const QUrl &url, const QSslConfiguration &ssl = QSslConfiguration())
    {
        if (!ssl.isNull())
            socket.setSslConfiguration(ssl);
        connect(&socket, &QWebSocket::textMessageReceived, this,
                [this](const QString &text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
        socket.open(url);
    }
    bool waitConnected()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void bind(const QString &alias, const QString &token, const QStringList &tags = {QStringLiteral("ios")})
    {
        const int before = int(frames.size());
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{"op", "bind"},
                                                                           {"alias", alias},
                                                                           {"token", token},
                                                                           {"tags", QJsonArray::fromStringList(tags)}})
                                                     .toJson()));
        QVERIFY(QTest::qWaitFor([this, before] { return frames.size() > before; }, 5000));
    }
    QList<QJsonObject> pushes() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &frame : frames)
            if (frame.value("op").toString() == QLatin1String("push"))
                out.append(frame.value("payload").toObject());
        return out;
    }
    QJsonObject lastBound() const
    {
        for (auto it = frames.crbegin(); it != frames.crend(); ++it)
            if (it->value("op").toString() == QLatin1String("bound"))
                return *it;
        return {};
    }
    QWebSocket socket;
    QList<QJsonObject> frames;
};

QString logIn(InProcessService &service, int member)
{
    const DemoData::Member m = DemoData::members().at(member);
    return service.post("user/judgeUserBycp", {{"code", m.code}, {"pwd", QXStringExtension::md5String16(m.password)}})
        .json()
        .value("token")
        .toString();
}

PushHub::Options plain(int pingMs = 15000)
{
    PushHub::Options options;
    options.tls = false;
    options.pingIntervalMs = pingMs;
    return options;
}
} // namespace

class TestPushHub : public QObject
{
    Q_OBJECT

private slots:
    void aliasNeedsTheMembersCurrentSession()
    {
        InProcessService service;
        PushHub hub(service.app->database(), plain());
        QVERIFY(hub.start());
        const QString member = DemoData::members().at(1).code;
        const QString token = logIn(service, 1);
        QVERIFY(!token.isEmpty());

        Device stranger(hub.url()), owner(hub.url());
        QVERIFY(stranger.waitConnected() && owner.waitConnected());
        stranger.bind(member, QStringLiteral("guessed"));
        QCOMPARE(stranger.lastBound().value("code").toInt(), 1);
        QCOMPARE(stranger.lastBound().value("alias").toString(), QString());
        QCOMPARE(stranger.lastBound().value("tags").toArray().size(), 1); // tags need no proof
        owner.bind(member, token);
        QCOMPARE(owner.lastBound().value("code").toInt(), 0);

        hub.deliverToAlias(member, Messages::payload(4, 42, QStringLiteral("对方已打款"), 1));
        QTRY_COMPARE(owner.pushes().size(), 1);
        QCOMPARE(owner.pushes().first().value("task_id").toInt(), 42);
        hub.deliverToTag(QStringLiteral("ios"), Messages::payload(0, 0, QStringLiteral("公告"), 0));
        QTRY_COMPARE(stranger.pushes().size(), 1);
        QTRY_COMPARE(owner.pushes().size(), 2);
        QCOMPARE(stranger.pushes().first().value("type").toInt(), 0);

        // Rebinding with no alias (a logout) stops the member's pushes.
        owner.bind(QString(), QString());
        hub.deliverToAlias(member, Messages::payload(4, 43, QStringLiteral("x"), 1));
        hub.deliverToTag(QStringLiteral("nobody"), Messages::payload(0, 0, QStringLiteral("y"), 0));
        QTest::qWait(100);
        QCOMPARE(owner.pushes().size(), 2);
    }

    void aLoginOnAnotherDeviceLogsTheFirstOneOut()
    {
        InProcessService service;
        PushHub hub(service.app->database(), plain());
        QVERIFY(hub.start());
        const QString member = DemoData::members().at(1).code;
        const qint64 userId = service.scalar("SELECT id FROM users WHERE code = ?", {member});
        Device first(hub.url());
        QVERIFY(first.waitConnected());
        const QString firstSession = logIn(service, 1);
        first.bind(member, firstSession);
        // Binding again with the same session (a reconnect) logs nobody out.
        Device again(hub.url());
        QVERIFY(again.waitConnected());
        again.bind(member, firstSession);
        QCOMPARE(again.lastBound().value("code").toInt(), 0);
        QVERIFY(first.pushes().isEmpty());
        again.socket.close();
        QTRY_COMPARE(hub.channelCount(), 1);
        const qint64 messages = service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {userId});

        Device second(hub.url());
        QVERIFY(second.waitConnected());
        second.bind(member, logIn(service, 1));
        QCOMPARE(second.lastBound().value("code").toInt(), 0);
        QTRY_COMPARE(first.pushes().size(), 1);
        QCOMPARE(first.pushes().first().value("type").toInt(), 9);
        QVERIFY(!first.pushes().first().value("aps").toObject().value("alert").toString().isEmpty());
        QVERIFY(second.pushes().isEmpty());
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {userId}), messages + 1);

        // The first device has lost the alias: the member's pushes reach the second only.
        hub.deliverToAlias(member, Messages::payload(2, 7, QStringLiteral("匹配"), 1));
        QTRY_COMPARE(second.pushes().size(), 1);
        QTest::qWait(50);
        QCOMPARE(first.pushes().size(), 1);
    }

    void closedAndSilentDevicesAreDropped()
    {
        InProcessService service;
        PushHub hub(service.app->database(), plain(100));
        QVERIFY(hub.start());
        auto *leaving = new Device(hub.url());
        QVERIFY(leaving->waitConnected());
        QTRY_COMPARE(hub.channelCount(), 1);
        delete leaving; // closes its socket
        QTRY_COMPARE(hub.channelCount(), 0);

        // A device that completes the handshake and then never answers a ping.
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, quint16(hub.port()));
        QVERIFY(silent.waitForConnected(5000));
        silent.write("GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QTRY_COMPARE(hub.channelCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(hub.channelCount(), 0, 3000);
    }

    void tlsChannelWithTheServiceCertificate()
    {
        InProcessService service;
        PushHub::Options options;
        options.certificatePath = QDir(LocalService::certificateDir()).filePath("server.pem");
        options.keyPath = QDir(LocalService::certificateDir()).filePath("server.key");
        PushHub hub(service.app->database(), options);
        QString error;
        QVERIFY2(hub.start(&error), qPrintable(error));
        QVERIFY(hub.url().startsWith("wss://"));
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(QDir(LocalService::certificateDir()).filePath("ca.pem"));
        Device device(hub.url(), trusting);
        QVERIFY(device.waitConnected());
        device.bind(DemoData::members().at(0).code, logIn(service, 0));
        QCOMPARE(device.lastBound().value("code").toInt(), 0);
        // Without the CA the device refuses the service.
        Device untrusting(hub.url());
        QVERIFY(!untrusting.waitConnected());
    }
};

QTEST_GUILESS_MAIN(TestPushHub)
#include "tst_pushhub.moc"
