// The push channels of the devices: a device takes a member's alias only with
// that member's current session, receives what is created for the member
// (what came while no device was bound, after its next bind), loses its
// channel when its session ends (a login on another device, a password
// reset) and is dropped when it goes silent.

#include "DemoData.h"
#include "InProcessService.h"
#include "LocalService.h"
#include "Messages.h"
#include "PushHub.h"
#include "StringExtension.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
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
        connect(&socket, &QWebSocket::disconnected, this, [this] {
            closeCode = socket.closeCode();
            closeReason = socket.closeReason();
            closed = true;
        });
        socket.open(url);
    }
    // Qt's socket, destroyed while open, closes itself with a reason text
    // that it never frees; a device that goes away drops its line instead.
    ~Device() override { socket.abort(); }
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
    bool closed = false;
    int closeCode = 0;
    QString closeReason;
};

// A channel opened by hand from a chosen loopback address, as anyone may
// open one: its frames are masked with a zero key, and what comes back is
// kept as it arrives.
class RawChannel
{
public:
    RawChannel(quint16 port, const char *from)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.bind(QHostAddress(QString::fromLatin1(from)));
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(2000);
        socket.write("GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        socket.flush();
    }
    bool upgraded(int withinMs = 2000)
    {
        (void)QTest::qWaitFor([&] { return received.contains("\r\n\r\n") || closed(); }, withinMs);
        return received.startsWith("HTTP/1.1 101");
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    // `text` as one text frame, `times` over, in one write.
    void send(const QByteArray &text, int times = 1)
    {
        QByteArray frame("\x81");
        if (text.size() < 126) {
            frame.append(char(0x80 | text.size()));
        } else {
            frame.append(char(0x80 | 126));
            frame.append(char(text.size() >> 8)).append(char(text.size() & 0xFF));
        }
        frame.append(4, '\0').append(text);
        socket.write(frame.repeated(times));
        socket.flush();
    }
    void bindAs(int member, const QString &token)
    {
        send(
            QJsonDocument(QJsonObject{{"op", "bind"}, {"alias", DemoData::members().at(member).code}, {"token", token}})
                .toJson(QJsonDocument::Compact));
        (void)QTest::qWaitFor([&] { return answers() > 0 || closed(); }, 5000);
    }
    int answers() const { return int(received.count(R"("op":"bound")")); }
    // The codes of the bind answers, in order.
    QList<int> boundCodes() const
    {
        QList<int> codes;
        static const QRegularExpression code(R"re("code":(\d+))re");
        for (auto it = code.globalMatch(QString::fromUtf8(received)); it.hasNext();)
            codes << it.next().captured(1).toInt();
        return codes;
    }
    QTcpSocket socket;
    QByteArray received;
};

QStringList alerts(const QList<QJsonObject> &payloads)
{
    QStringList out;
    for (const QJsonObject &payload : payloads)
        out << payload.value("aps").toObject().value("alert").toString();
    return out;
}

QString logIn(InProcessService &service, int member)
{
    const DemoData::Member m = DemoData::members().at(member);
    return service.post("user/judgeUserBycp", {{"code", m.code}, {"pwd", StringExtension::md5String16(m.password)}})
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
        QCOMPARE(stranger.lastBound().value("code").toInt(), int(PushHub::SessionEnded));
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

    // A session ends with a login elsewhere or a password reset: the devices
    // bound with it lose their channels with a code they understand, the one
    // bound with the new session keeps its own, and a device that comes back
    // with the ended session is told so when it binds.
    void aChannelEndsWithItsSession_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a login elsewhere") << false << QStringLiteral("您的账号已在另一台设备上登录，请重新登录");
        QTest::newRow("a password reset") << true << QStringLiteral("您的登录密码已修改，请重新登录");
    }

    void aChannelEndsWithItsSession()
    {
        QFETCH(bool, reset);
        QFETCH(QString, reason);
        InProcessService service;
        PushHub hub(service.app->database(), plain());
        QVERIFY(hub.start());
        service.app->setPushOutlet(&hub);
        const DemoData::Member member = DemoData::members().at(1);
        const qint64 userId = service.scalar("SELECT id FROM users WHERE code = ?", {member.code});
        const QString firstSession = logIn(service, 1);
        Device first(hub.url()), again(hub.url());
        QVERIFY(first.waitConnected() && again.waitConnected());
        first.bind(member.code, firstSession);
        // Binding again with the same session (a reconnect) ends nothing.
        again.bind(member.code, firstSession);
        QCOMPARE(again.lastBound().value("code").toInt(), 0);
        QTest::qWait(50);
        QVERIFY(!first.closed);
        again.socket.close();
        QTRY_COMPARE(hub.channelCount(), 1);
        const qint64 messages = service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {userId});

        QString newSession;
        if (reset) {
            const QJsonObject asked = service.postAs(0, "sms/sendCode", {{"code", member.code}, {"zone", "86"}}).json();
            QCOMPARE(asked.value("status").toInt(), 1);
            const QString code = service.app->pendingSmsCode(member.code);
            QCOMPARE(service
                         .postAs(0, "sms/commitCode", {{"code", member.code}, {"zone", "86"}, {"verityCode", code}})
                         .json()
                         .value("status")
                         .toInt(),
                     1);
            QCOMPARE(service
                         .postAs(0, "team/ForgetPwd",
                                 {{"code", member.code}, {"pwd", StringExtension::md5String16("new123")}})
                         .json()
                         .value("status")
                         .toInt(),
                     1);
        } else {
            newSession = logIn(service, 1);
            QVERIFY(!newSession.isEmpty());
        }
        QTRY_VERIFY(first.closed);
        QCOMPARE(first.closeCode, PushHub::SessionEndedCloseCode);
        QCOMPARE(first.closeReason, reason);

        // The device comes back with the session that ended. A login elsewhere
        // is listed as a system message once a device learns of it.
        Device back(hub.url());
        QVERIFY(back.waitConnected());
        for (int i = 0; i < 2; ++i) {
            back.bind(member.code, firstSession);
            QCOMPARE(back.lastBound().value("code").toInt(), int(PushHub::SessionEnded));
            QCOMPARE(back.lastBound().value("msg").toString(), reason);
            QCOMPARE(back.lastBound().value("alias").toString(), QString());
            QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ?", {userId}),
                     messages + (reset ? 0 : 1));
        }
        // A number that is no member's is answered alike.
        back.bind(QStringLiteral("13900000000"), firstSession);
        QCOMPARE(back.lastBound().value("code").toInt(), int(PushHub::SessionEnded));

        // The member's pushes reach the new session only.
        Device second(hub.url());
        QVERIFY(second.waitConnected());
        if (!reset) {
            second.bind(member.code, newSession);
            QCOMPARE(second.lastBound().value("code").toInt(), 0);
        }
        hub.deliverToAlias(member.code, Messages::payload(2, 7, QStringLiteral("匹配"), 1));
        if (!reset)
            QTRY_COMPARE(second.pushes().size(), 1);
        QTest::qWait(50);
        QVERIFY(back.pushes().isEmpty());
        QVERIFY(!second.closed);
    }

    // A bind with a token the device never held as its session: the same
    // answer whoever the number belongs to, and nothing written anywhere.
    void aMadeUpBindTellsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("logins"); // of the member with that number, before the bind
        QTest::newRow("a member who logged in elsewhere") << DemoData::members().at(1).code << 2;
        QTest::newRow("a member with one session") << DemoData::members().at(1).code << 1;
        QTest::newRow("a member never logged in") << DemoData::members().at(1).code << 0;
        QTest::newRow("no member's number") << QStringLiteral("13900000000") << 0;
    }
    void aMadeUpBindTellsAndWritesNothing()
    {
        QFETCH(QString, number);
        QFETCH(int, logins);
        InProcessService service;
        PushHub hub(service.app->database(), plain());
        QVERIFY(hub.start());
        service.app->setPushOutlet(&hub);
        for (int i = 0; i < logins; ++i)
            QVERIFY(!logIn(service, 1).isEmpty());
        const qint64 messages = service.scalar("SELECT COUNT(*) FROM messages");

        Device stranger(hub.url());
        QVERIFY(stranger.waitConnected());
        stranger.bind(number, QStringLiteral("0123456789abcdef0123456789abcdef"));
        const QJsonObject expected{{"op", "bound"},
                                   {"code", int(PushHub::SessionEnded)},
                                   {"alias", ""},
                                   {"tags", QJsonArray{"ios"}},
                                   {"msg", QStringLiteral("登录已失效，请重新登录")}};
        QCOMPARE(stranger.lastBound(), expected);
        QTest::qWait(50);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM messages"), messages);
        QVERIFY(!stranger.closed);
    }

    // What is created while none of the member's devices is bound waits for
    // the next bind with the member's session, oldest first, within bounds.
    void pushesWaitForTheNextBind()
    {
        InProcessService service;
        PushHub::Options options = plain();
        options.maxUndelivered = 3;
        PushHub hub(service.app->database(), options);
        QVERIFY(hub.start());
        const QString member = DemoData::members().at(1).code;
        const QString token = logIn(service, 1);
        for (int i = 1; i <= 5; ++i)
            hub.deliverToAlias(member, Messages::payload(4, i, QStringLiteral("第%1条").arg(i), i));
        // A forced logout is about the session bound when it was sent: never kept.
        hub.deliverToAlias(member, Messages::payload(9, 0, QStringLiteral("下线"), 0));

        Device stranger(hub.url());
        QVERIFY(stranger.waitConnected());
        stranger.bind(member, QStringLiteral("guessed"));
        Device device(hub.url());
        QVERIFY(device.waitConnected());
        device.bind(member, token);
        QTRY_COMPARE(device.pushes().size(), 3);
        QCOMPARE(alerts(device.pushes()), (QStringList{"第3条", "第4条", "第5条"}));
        QVERIFY(stranger.pushes().isEmpty());

        // Handed over once: a second device of the member gets none of them.
        device.bind(QString(), QString());
        Device later(hub.url());
        QVERIFY(later.waitConnected());
        later.bind(member, token);
        QTest::qWait(50);
        QVERIFY(later.pushes().isEmpty());
    }

    void keptPushesExpire()
    {
        InProcessService service;
        PushHub::Options options = plain();
        options.keepUndeliveredMs = 300;
        PushHub hub(service.app->database(), options);
        QVERIFY(hub.start());
        const QString member = DemoData::members().at(1).code;
        hub.deliverToAlias(member, Messages::payload(4, 1, QStringLiteral("旧"), 1));
        QTest::qWait(500);
        hub.deliverToAlias(member, Messages::payload(4, 2, QStringLiteral("新"), 2));
        Device device(hub.url());
        QVERIFY(device.waitConnected());
        device.bind(member, logIn(service, 1));
        QTRY_COMPARE(device.pushes().size(), 1);
        QTest::qWait(50);
        QCOMPARE(alerts(device.pushes()), QStringList{"新"});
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

    // A channel must bind something (an alias with its session, or a tag)
    // soon after it opens, and the members' channels are capped, from any
    // one address and in all: one over an address's share is closed at once,
    // and one over the total waits in the kernel's queue for a free place.
    void channelsAreBoundedInTimeAndNumber()
    {
        InProcessService service;
        PushHub::Options options = plain();
        options.bindWithinMs = 800;
        options.maxChannels = 4;
        options.maxChannelsPerPeer = 3;
        // Room for the three channels without alias below, so that none of
        // them gives way to another before its time is up.
        options.maxWithoutAlias = 3;
        PushHub hub(service.app->database(), options);
        QVERIFY(hub.start());
        const quint16 port = quint16(hub.port());

        // Binds that name nothing keep a channel no longer than no bind at all.
        RawChannel silent(port, "127.0.0.1"), empty(port, "127.0.0.1"), stale(port, "127.0.0.1");
        QVERIFY(silent.upgraded() && empty.upgraded() && stale.upgraded());
        empty.send(R"({"op":"bind"})");
        stale.send(QStringLiteral(R"({"op":"bind","alias":"%1","token":"0123456789abcdef0123456789abcdef"})")
                       .arg(DemoData::members().at(1).code)
                       .toUtf8());
        QTRY_COMPARE(empty.answers() + stale.answers(), 2);
        QElapsedTimer timer;
        timer.start();
        for (RawChannel *channel : {&silent, &empty, &stale})
            QTRY_VERIFY_WITH_TIMEOUT(channel->closed(), 3000);
        QVERIFY2(timer.elapsed() < 1800, qPrintable(QString::number(timer.elapsed())));

        // Members' channels: three from one address, a fourth from it is closed.
        std::vector<std::unique_ptr<RawChannel>> members;
        const auto member = [&](const char *from, int index) {
            auto channel = std::make_unique<RawChannel>(port, from);
            if (channel->upgraded())
                channel->bindAs(index, logIn(service, index));
            members.push_back(std::move(channel));
            return members.back().get();
        };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(member("127.0.0.1", i)->boundCodes(), QList<int>{0});
        RawChannel *fourth = member("127.0.0.1", 3);
        QTRY_VERIFY(fourth->closed());
        QCOMPARE(member("127.0.0.2", 4)->boundCodes(), QList<int>{0});
        QCOMPARE(hub.channelCount(), 4);

        // In all: the fifth waits until a member's channel closes.
        RawChannel waiting(port, "127.0.0.3");
        QVERIFY(!waiting.upgraded(100));
        members.front()->socket.abort();
        QVERIFY(waiting.upgraded(3000));
    }

    // Channels that hold no member's alias, many from one caller, never
    // crowd out a member's channel: they give way in their own room, the
    // caller's longest-held first, and a logged-out device's channel (tags
    // only) from elsewhere keeps its pushes.
    void hostileChannelsNeverCrowdOutAMember_data()
    {
        QTest::addColumn<QByteArray>("message"); // what each hostile channel sends once open
        QTest::newRow("no bind") << QByteArray();
        QTest::newRow("an empty bind") << QByteArray(R"({"op":"bind"})");
        QTest::newRow("a made-up token") << QByteArray(R"({"op":"bind","alias":"13800000002","token":"x"})");
        QTest::newRow("tags only") << QByteArray(R"({"op":"bind","tags":["ios"]})");
    }
    void hostileChannelsNeverCrowdOutAMember()
    {
        QFETCH(QByteArray, message);
        InProcessService service;
        PushHub::Options options = plain();
        options.bindWithinMs = 60000; // room is made by giving way, not by time
        options.maxChannels = 8;
        options.maxChannelsPerPeer = 8;
        PushHub hub(service.app->database(), options);
        QVERIFY(hub.start());
        service.app->setPushOutlet(&hub);
        Device loggedOut(hub.url());
        QVERIFY(loggedOut.waitConnected());
        loggedOut.bind(QString(), QString());
        QCOMPARE(loggedOut.lastBound().value("tags").toArray().size(), 1);

        std::vector<std::unique_ptr<RawChannel>> hostile;
        for (int i = 0; i < 2 * options.maxChannels; ++i) {
            hostile.push_back(std::make_unique<RawChannel>(quint16(hub.port()), "127.0.0.2"));
            RawChannel &channel = *hostile.back();
            if (channel.upgraded(2000) && !message.isEmpty()) {
                channel.send(message);
                QTRY_VERIFY(channel.answers() == 1 || channel.closed());
            }
        }
        QVERIFY(hub.channelCount() <= options.maxChannels);

        const DemoData::Member m = DemoData::members().at(1);
        Device device(hub.url());
        QVERIFY(device.waitConnected());
        device.bind(m.code, logIn(service, 1));
        QCOMPARE(device.lastBound().value("code").toInt(), 0);
        hub.deliverToAlias(m.code, Messages::payload(4, 42, QStringLiteral("对方已打款"), 1));
        hub.deliverToTag(QStringLiteral("ios"), Messages::payload(0, 0, QStringLiteral("公告"), 0));
        QTRY_COMPARE(alerts(device.pushes()), (QStringList{"对方已打款", "公告"}));
        QTRY_COMPARE(alerts(loggedOut.pushes()), QStringList{"公告"});
        QVERIFY(!loggedOut.closed && !device.closed);
        QVERIFY(hub.channelCount() <= options.maxChannels);
    }

    // Twenty channels send binds with a made-up token back to back: each is
    // closed once past its budget, answered no more than that, and a member's
    // bind meanwhile is answered.
    void aMembersBindIsAnsweredBesideAFlood()
    {
        InProcessService service;
        PushHub::Options options = plain();
        PushHub hub(service.app->database(), options);
        QVERIFY(hub.start());
        const DemoData::Member m = DemoData::members().at(1);
        const QString token = logIn(service, 1);
        const QByteArray bind =
            QStringLiteral(R"({"op":"bind","alias":"%1","token":"0123456789abcdef0123456789abcdef",)"
                           R"("tags":["ios"]})")
                .arg(m.code)
                .toUtf8();
        std::vector<std::unique_ptr<RawChannel>> flood;
        for (int i = 0; i < 20; ++i) {
            flood.push_back(std::make_unique<RawChannel>(quint16(hub.port()), "127.0.0.2"));
            QVERIFY(flood.back()->upgraded());
        }
        for (const auto &channel : flood)
            channel->send(bind, 300);

        Device device(hub.url());
        QVERIFY(device.waitConnected());
        device.bind(m.code, token);
        QCOMPARE(device.lastBound().value("code").toInt(), 0);
        for (const auto &channel : flood) {
            QTRY_VERIFY(channel->closed());
            QVERIFY2(channel->answers() <= options.messageBurst, qPrintable(QString::number(channel->answers())));
        }
        QVERIFY(!device.closed);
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
