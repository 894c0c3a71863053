#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

class ConnectionWatch;
class ServiceApp;
struct ServiceRequest;

// The HTTP(S) front of ServiceApp on the loopback address: the service root
// "/VelmoraFine/", the stored uploads under "/upload/" at the server root, and,
// when a control token is given, the test control "/__control/..." (scripted
// replies, and the requests seen: method, address as sent, field and file
// part names, which of the headers "token" and "proof" came), and when
// asked, the development endpoints "/__dev/push" and "/__dev/smsCode?phone=N"
// (the text-message code waiting for a number), for loopback callers only.
class ServiceServer
{
public:
    // Connections the kernel holds for the server before it accepts them.
    static constexpr int kListenBacklog = 1024;
    // Threads serve connections, one each while it is open; beyond this many
    // open connections a new one takes the thread of the connection that has
    // waited longest for a request, or waits while every thread is at work.
    static constexpr int MaxConnections = 1024;
    // The descriptors the server may use at full load: each connection's
    // socket and the watch's duplicate of it, and each thread's database
    // connection (the database, its journal and its shared memory), with room
    // for the rest of the process. Other users of descriptors leave these.
    static constexpr int DescriptorsAtFullLoad = MaxConnections * 5 + 64;

    struct Options
    {
        int port = 0; // 0: any free port
        bool tls = true;
        QString certificatePath; // PEM, with tls
        QString keyPath;         // PEM, with tls
        // Enables the loopback control that scripts replies for tests; every
        // control request must carry it in the header "X-Control-Token".
        QByteArray controlToken;
        // Enables "/__dev/push", which delivers a payload or creates a message
        // for a member from a loopback caller (the demo and benchmarks), and
        // "/__dev/smsCode", which hands out the code waiting for a number.
        bool devEndpoints = false;
        // How long a whole request may take to arrive from its first byte,
        // how long its headers may take, and how long a kept-alive connection
        // stays open with no request begun (see ConnectionWatch).
        int requestArrivalMs = 10000;
        int headerArrivalMs = 1500;
        int keepAliveIdleMs = 2000;
        // Open connections served at once, one thread each (tests lower it).
        int maxConnections = MaxConnections;
    };

    static constexpr const char *Host = "127.0.0.1";
    static constexpr const char *RootPath = "/VelmoraFine/";
    static constexpr const char *DevSmsCodePath = "/__dev/smsCode";

    ServiceServer(ServiceApp &app, const Options &options);
    ~ServiceServer();

    // Binds the socket; afterwards port() and rootUrl() are known.
    bool bind(QString *error = nullptr);
    int port() const { return m_port; }
    QString rootUrl() const;

    // Serves until stop(): run() on the calling thread, start() on a thread of its own.
    void run();
    void start();
    void stop();

    // What "/__dev/push" reports as the number of open push channels.
    void setPushChannelCount(std::function<int()> count) { m_pushChannels = std::move(count); }

    // The most header lines a request may have, those the library adds included.
    static constexpr size_t MaxHeaderLines = 64;

    // The request as the service logic sees it (public for tests).
    static ServiceRequest toServiceRequest(const httplib::Request &request);

private:
    void installHandlers();
    void installDevEndpoints();

    ServiceApp &m_app;
    Options m_options;
    std::unique_ptr<ConnectionWatch> m_watch;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::function<int()> m_pushChannels;
    // With the test control: the requests under the root as they came over
    // the wire, the latest kSeenKept, for "/__control/seen".
    static constexpr int kSeenKept = 500;
    std::mutex m_seenLock;
    QJsonArray m_seen;
};
