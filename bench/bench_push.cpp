// The push channel, on loopback, by hand:
//
//   bench_push [notifications = 1000] [channels = 1000]
//
// Starts the built qx-service (as the tests do) with fresh demo data, then
//  1. latency: logs a demo member in on a client in this process (the app
//     delegate, the push router and the real WebSocket push client), has the
//     service create `notifications` messages for that member one after the
//     other through the development endpoint, opens each as the member would
//     and measures from the moment the service handed the new message on to
//     the moment the router has acted on it (the screen on top is the message
//     list, so the router posts its reload). Prints p50, p99 and the maximum.
//  2. channels: opens `channels` more push channels over TLS, reports the
//     service's resident memory and threads before and after, times one
//     payload to every channel of a tag, then drops half of the devices
//     without a goodbye and waits until the service has let them go.
// Everything stays on 127.0.0.1 and ends by itself.

#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "QXConfig.h"
#include "ScreenRegistry.h"
#include "UserDefaults.h"
#include "VLMAppDelegate.h"
#include "WebSocketPushClient.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
const QString kMember = QStringLiteral("13800000001");

qint64 nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// VmRSS (KiB) and Threads of a process.
QPair<qint64, int> usage(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    qint64 rss = -1;
    int threads = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            else if (line.startsWith("Threads:"))
                threads = line.mid(8).trimmed().toInt();
        }
    }
    return {rss, threads};
}

int openChannels(LocalService &service)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.serverRoot() + QStringLiteral("__dev/push")));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(service.caCertificatePath());
    request.setSslConfiguration(ssl);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int channels =
        QJsonDocument::fromJson(reply->readAll()).object().value("result").toObject().value("channels").toInt(-1);
    reply->deleteLater();
    return channels;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}
} // namespace

int main(int argc, char *argv[])
{
    // A thousand channels on each side need more than the usual 1024 descriptors.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QX_TEST_BINARY_DIR"))
        qputenv("QX_TEST_BINARY_DIR",
                QFile::encodeName(QDir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()).filePath("..")));
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int notifications = std::clamp(argc > 1 ? atoi(argv[1]) : 1000, 1, 10000);
    const int channels = std::clamp(argc > 2 ? atoi(argv[2]) : 1000, 1, 5000);

    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_push: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    ViewController::setAnimationsEnabled(false);

    // 1. Latency, service to router.
    auto *push = new WebSocketPushClient(QUrl(QXConfig::pushUrl()));
    PlatformClients::setPush(push);
    if (!MemberSession::logIn(kMember)) {
        std::fprintf(stderr, "bench_push: the demo member cannot log in\n");
        return 1;
    }
    VLMAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    // The message list on top: each notification ends in its reload.
    delegate.window()->setRootViewController(new NavigationController(
        new PlaceholderViewController(QStringLiteral("消息"), QStringLiteral("VLMAMsgViewController"))));
    if (!QTest::qWaitFor([push] { return push->boundAlias() == kMember; }, 10000)) {
        std::fprintf(stderr, "bench_push: the push channel did not bind\n");
        return 1;
    }
    PhoneApplication *phone = PhoneApplication::shared();
    phone->setApplicationState(PhoneApplication::ApplicationState::Background);
    QObject::connect(push, &WebSocketPushClient::notificationDelivered, push,
                     [push] { push->openDeliveredNotification(); });
    std::vector<double> latenciesMs;
    latenciesMs.reserve(size_t(notifications));
    NotificationCenter::defaultCenter()->addObserver(
        push, QStringLiteral("kDidReceiveSystemMessageRemoteNotification"), [&](const Notification &) {
            latenciesMs.push_back(double(nowMicros() - push->lastSentAtMicros()) / 1000.0);
            phone->setApplicationState(PhoneApplication::ApplicationState::Background);
        });
    for (int i = 0; i < notifications; ++i) {
        const size_t before = latenciesMs.size();
        if (!service.createMessage(kMember, 0, 0, QStringLiteral("第%1条消息").arg(i + 1))) {
            std::fprintf(stderr, "bench_push: %s\n", qPrintable(service.errorString()));
            return 1;
        }
        if (!QTest::qWaitFor([&] { return latenciesMs.size() > before; }, 5000)) {
            std::fprintf(stderr, "bench_push: notification %d did not arrive\n", i + 1);
            return 1;
        }
    }
    std::printf("latency, service to router, %d notifications: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", notifications,
                percentile(latenciesMs, 0.50), percentile(latenciesMs, 0.99), percentile(latenciesMs, 1.0));

    // 2. Channels.
    const qint64 pid = service.processId();
    const auto idle = usage(pid);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(service.caCertificatePath());
    std::vector<std::unique_ptr<QWebSocket>> devices;
    int received = 0;
    int bound = 0;
    int retries = 0;
    QElapsedTimer opening;
    opening.start();
    for (int i = 0; i < channels; ++i) {
        auto device = std::make_unique<QWebSocket>();
        device->setSslConfiguration(ssl);
        QWebSocket *raw = device.get();
        QObject::connect(raw, &QWebSocket::connected, raw, [raw] {
            raw->sendTextMessage(QStringLiteral(R"({"op":"bind","alias":"","tags":["bench"]})"));
        });
        // A handshake the loaded machine did not finish in time is tried again, a few times.
        QObject::connect(raw, &QWebSocket::stateChanged, raw,
                         [raw, &retries, &service](QAbstractSocket::SocketState state) {
                             if (state != QAbstractSocket::UnconnectedState || raw->property("bound").toBool())
                                 return;
                             const int tries = raw->property("tries").toInt();
                             if (tries >= 3)
                                 return;
                             raw->setProperty("tries", tries + 1);
                             ++retries;
                             QTimer::singleShot(100, raw, [raw, &service] { raw->open(QUrl(service.pushUrl())); });
                         });
        QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [&, raw](const QString &text) {
            if (text.contains(QLatin1String("\"op\":\"bound\""))) {
                raw->setProperty("bound", true);
                ++bound;
            } else
                ++received;
        });
        raw->open(QUrl(service.pushUrl()));
        devices.push_back(std::move(device));
    }
    if (!QTest::qWaitFor([&] { return bound == channels; }, 60000)) {
        std::fprintf(stderr, "bench_push: only %d of %d channels bound\n", bound, channels);
        return 1;
    }
    const qint64 openMs = opening.elapsed();
    const int open = openChannels(service);
    const auto loaded = usage(pid);
    std::printf("channels: %d open (service counts %d) in %lld ms, %d handshakes tried again\n", channels, open,
                (long long)openMs, retries);
    std::printf("service memory: %lld KiB idle, %lld KiB with the channels (%.1f KiB per channel)\n",
                (long long)idle.first, (long long)loaded.first,
                double(loaded.first - idle.first) / std::max(1, channels));
    std::printf("service threads: %d idle, %d with the channels\n", idle.second, loaded.second);

    QElapsedTimer fanOut;
    fanOut.start();
    service.devPush({{"tag", "bench"}, {"payload", QJsonObject{{"aps", QJsonObject{{"alert", "广播"}}}, {"type", 0}}}});
    if (!QTest::qWaitFor([&] { return received == channels; }, 30000)) {
        std::fprintf(stderr, "bench_push: only %d of %d channels got the payload\n", received, channels);
        return 1;
    }
    std::printf("one payload to every channel of a tag: %lld ms\n", (long long)fanOut.elapsed());

    // Half of the devices vanish without a close frame.
    const int dropped = channels / 2;
    for (int i = 0; i < dropped; ++i)
        devices[size_t(i)]->abort();
    QElapsedTimer dropping;
    dropping.start();
    int left = -1;
    QTest::qWaitFor([&] { return (left = openChannels(service)) <= open - dropped; }, 30000);
    std::printf("%d devices gone: the service holds %d channels after %lld ms\n", dropped, left,
                (long long)dropping.elapsed());
    devices.clear();
    return left <= open - dropped ? 0 : 1;
}
