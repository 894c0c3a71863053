// qx-service: the local service for the demo and the end-to-end tests.
//
//   qx-service --port N --db PATH --cert PEM --key PEM --uploads DIR [--push-port N]
//              [--http] [--reset] [--dev] [--strict-fields]
//
// Listens on 127.0.0.1 only. Prints "push channels on <address>" and then
// "listening on <root address>" once ready (with --port 0 the ports are free
// ones; the push channels take --push-port, by default the port after --port).
// HTTPS and WSS unless --http is given. --dev enables the development
// endpoints that deliver pushes and hand out the text-message codes.
// --strict-fields refuses a request whose field names are not its route's
// (see RouteFields): the tests' service runs so, the demo's does not.
// The environment variable QX_SERVICE_CONTROL_TOKEN, when set, enables the
// loopback control that scripts replies for tests. With --exit-with-stdin the
// service stops when its standard input ends: a test fixture keeps the other
// end of that pipe, so the service ends with the test process however it ends.

#include "PushHub.h"
#include "ServiceApp.h"
#include "ServiceDatabase.h"
#include "ServiceServer.h"
#include "UploadStore.h"
#include "WireSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {
int fail(const QString &message)
{
    std::fprintf(stderr, "qx-service: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// The open-file limit, raised as far as this process may: every connection,
// HTTP or push, is a descriptor, and the usual soft limit of 1,024 is far
// below what a thousand devices need.
long openFileLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 1024;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    return files.rlim_cur == RLIM_INFINITY ? 1L << 20 : long(std::min<rlim_t>(files.rlim_cur, 1L << 20));
}
} // namespace

int main(int argc, char *argv[])
{
    // Every thread started from here on inherits the blocked signals; the main
    // thread takes them with sigwait and stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Every local time the replies print goes through tzset(). With TZ unset,
    // the C library then checks /etc/localtime on the disk again each time,
    // under one process-wide lock that all request threads queue on. Naming
    // the same file once keeps the zone and lets tzset() return at once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qx-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local service of the member client, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("8443"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("SQLite database file."),
                                      QStringLiteral("PATH"), QStringLiteral("qx-service.sqlite"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM)."),
                                        QStringLiteral("PEM"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."),
                                       QStringLiteral("PEM"));
    const QCommandLineOption uploadsOption(QStringLiteral("uploads"),
                                           QStringLiteral("Folder of uploaded images (default: beside the database)."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption httpOption(QStringLiteral("http"), QStringLiteral("Serve plain HTTP instead of HTTPS."));
    const QCommandLineOption resetOption(QStringLiteral("reset"),
                                         QStringLiteral("Delete the database first and start with fresh demo data."));
    const QCommandLineOption pushPortOption(QStringLiteral("push-port"),
                                            QStringLiteral("Port of the push channels (default: --port + 1; "
                                                           "0: any free port)."),
                                            QStringLiteral("N"));
    const QCommandLineOption devOption(QStringLiteral("dev"),
                                       QStringLiteral("Enable the loopback development endpoints /__dev/push and "
                                                      "/__dev/smsCode."));
    const QCommandLineOption strictOption(QStringLiteral("strict-fields"),
                                          QStringLiteral("Refuse a request whose field names differ from its "
                                                         "route's (the tests' service)."));
    const QCommandLineOption stdinOption(QStringLiteral("exit-with-stdin"),
                                         QStringLiteral("Stop when standard input reaches its end."));
    parser.addOptions({portOption, dbOption, certOption, keyOption, uploadsOption, httpOption, resetOption,
                       pushPortOption, devOption, strictOption, stdinOption});
    parser.process(app);

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535)
        return fail(QStringLiteral("--port wants a number from 0 to 65535"));
    const bool tls = !parser.isSet(httpOption);
    if (tls && (!parser.isSet(certOption) || !parser.isSet(keyOption)))
        return fail(QStringLiteral("HTTPS needs --cert and --key (make them with scripts/make-certs.sh DIR), "
                                   "or pass --http for plain HTTP"));

    const QString dbPath = QFileInfo(parser.value(dbOption)).absoluteFilePath();
    const QString uploads = parser.isSet(uploadsOption)
                                ? QFileInfo(parser.value(uploadsOption)).absoluteFilePath()
                                : QFileInfo(dbPath).absoluteDir().filePath(QStringLiteral("uploads"));
    if (!UploadStore::makePrivateFolder(uploads))
        return fail(QStringLiteral("cannot create the uploads folder %1").arg(uploads));

    QString error;
    if (parser.isSet(resetOption) && !ServiceDatabase::removeFiles(dbPath, &error))
        return fail(error);

    ServiceApp service(dbPath, uploads, WireSettings::privateKey());
    service.setStrictFields(parser.isSet(strictOption));
    if (!service.open(&error))
        return fail(QStringLiteral("cannot open %1: %2").arg(dbPath, error));

    int pushPort = port == 0 || port == 65535 ? 0 : port + 1;
    if (parser.isSet(pushPortOption)) {
        pushPort = parser.value(pushPortOption).toInt(&portOk);
        if (!portOk || pushPort < 0 || pushPort > 65535)
            return fail(QStringLiteral("--push-port wants a number from 0 to 65535"));
    }
    PushHub::Options pushOptions;
    pushOptions.port = pushPort;
    pushOptions.tls = tls;
    pushOptions.certificatePath = parser.value(certOption);
    pushOptions.keyPath = parser.value(keyOption);
    // The push channels take what HTTP leaves at full load, or half of all
    // when the limit is lower than that, so that idle channels cannot keep a
    // member's request from being accepted or from opening the database.
    const long files = openFileLimit();
    const long forHttp = std::min<long>(ServiceServer::DescriptorsAtFullLoad, files / 2);
    pushOptions.maxChannels = int(std::clamp<long>(files - forHttp, 16, 1L << 20));
    pushOptions.maxChannelsPerPeer = std::min(pushOptions.maxChannelsPerPeer, pushOptions.maxChannels);
    PushHub push(service.database(), pushOptions);
    if (!push.start(&error))
        return fail(error);
    service.setPushOutlet(&push);

    ServiceServer::Options options;
    options.port = port;
    options.tls = tls;
    options.certificatePath = parser.value(certOption);
    options.keyPath = parser.value(keyOption);
    options.controlToken = qgetenv("QX_SERVICE_CONTROL_TOKEN");
    options.devEndpoints = parser.isSet(devOption);
    ServiceServer server(service, options);
    server.setPushChannelCount([&push] { return push.channelCount(); });
    if (!server.bind(&error))
        return fail(error);
    server.start();

    std::printf("push channels on %s\n", push.url().toUtf8().constData());
    std::printf("listening on %s\n", server.rootUrl().toUtf8().constData());
    std::fflush(stdout);

    if (parser.isSet(stdinOption)) {
        // Reads (and drops) whatever arrives; at the end of input, or when
        // reading fails, stops the service as SIGTERM would.
        std::thread([] {
            char buffer[256];
            while (true) {
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n == 0 || (n < 0 && errno != EINTR))
                    break;
            }
            ::kill(::getpid(), SIGTERM);
        }).detach();
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    // Stop accepting and let running requests finish, but do not wait out idle
    // keep-alive connections: every change is committed per transaction, so
    // leaving after a short grace period loses nothing.
    std::promise<void> stopped;
    std::thread stopper([&server, &push, &stopped] {
        server.stop();
        push.stop();
        stopped.set_value();
    });
    if (stopped.get_future().wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    stopper.join();
    return 0;
}
