#include "ServiceServer.h"

#include "ConnectionWatch.h"
#include "Credentials.h"
#include "InviteRequests.h"
#include "Messages.h"
#include "PushOutlet.h"
#include "ServiceApp.h"
#include "ServiceRequest.h"
#include "Sql.h"
#include "ThreadPool.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
// Uploads are images of a few hundred KiB; nothing the client sends comes near.
constexpr size_t kMaxPayload = ConnectionWatch::BodyLimit;
constexpr int kMaxScriptedDelayMs = 30000;
constexpr size_t kKeepAliveRequests = 1000;
// Seconds that each read of a request (a TLS handshake included) may wait for
// its next bytes, and, behind the watch's own bound, that a kept-alive
// connection may stay idle.
constexpr time_t kKeepAliveSeconds = 5;
constexpr time_t kReadSeconds = 5;

QString fromPercent(const std::string &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)));
}

void send(httplib::Response &res, const ServiceReply &reply)
{
    res.status = reply.httpStatus;
    res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

ServiceReply controlRefusal(int httpStatus, const QString &msg)
{
    return ServiceReply::envelope(0, msg, QJsonValue(), {}, httpStatus);
}
} // namespace

// The HTTP library listens with a backlog of 5, built into it. When many
// clients connect at once (a burst of new members, or every kept-alive
// connection reaching its request limit together) the queue overflows and the
// kernel drops the connections beyond it; their clients try again only after a
// second. Defined here, the program's listen() is the one the library calls;
// it raises a short backlog (the kernel caps it at net.core.somaxconn).
extern "C" int listen(int socket, int backlog)
{
    return int(::syscall(SYS_listen, socket, std::max(backlog, ServiceServer::kListenBacklog)));
}

namespace {
// The pool whose connections are watched while they wait for a request.
class WatchedPool : public ThreadPool
{
public:
    WatchedPool(ConnectionWatch &watch, size_t minThreads, size_t maxThreads)
        : ThreadPool(minThreads, maxThreads)
        , m_watch(watch)
    {
        m_watch.setWaitingForThreads([this] { return waitingForThreads(); });
    }
    ~WatchedPool() override { m_watch.setWaitingForThreads(nullptr); }
    void enqueue(std::function<void()> task) override
    {
        ThreadPool::enqueue(m_watch.watch(std::move(task)));
        // No thread is free for a new connection: connections that only wait
        // give theirs up, or every new one would wait for them.
        m_watch.relieve();
    }

private:
    ConnectionWatch &m_watch;
};
} // namespace

ServiceServer::ServiceServer(ServiceApp &app, const Options &options)
    : m_app(app)
    , m_options(options)
    , m_watch(std::make_unique<ConnectionWatch>(ConnectionWatch::Bounds{
          std::chrono::milliseconds(options.headerArrivalMs), std::chrono::milliseconds(options.requestArrivalMs),
          std::chrono::milliseconds(options.keepAliveIdleMs)}))
{
    if (options.tls) {
        m_server = std::make_unique<httplib::SSLServer>(options.certificatePath.toLocal8Bit().constData(),
                                                        options.keyPath.toLocal8Bit().constData());
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    installHandlers();
}

ServiceServer::~ServiceServer()
{
    stop();
}

ServiceRequest ServiceServer::toServiceRequest(const httplib::Request &req)
{
    ServiceRequest request;
    request.method = QString::fromStdString(req.method);
    request.intruder = QByteArray::fromStdString(req.get_header_value("intruder"));
    request.sign = QByteArray::fromStdString(req.get_header_value("sign"));

    // The address as sent, relative to the service root. The client signs a GET
    // over its text before escaping, so undo the percent escapes (only those:
    // a "+" stays a "+") to get back the signed text.
    const std::string root = RootPath;
    const std::string relative =
        req.target.compare(0, root.size(), root) == 0 ? req.target.substr(root.size()) : std::string();
    request.token = QByteArray::fromStdString(req.get_header_value("token"));
    request.proof = QByteArray::fromStdString(req.get_header_value("proof"));
    request.peer = QString::fromStdString(req.remote_addr);

    if (req.method == "GET") {
        // The path and the fields are read from this text alone (by the
        // service, see RequestFields::readSignedAddress), never from the
        // library's own parse of the address: a handler reads exactly what
        // the signature covers.
        request.signedText = fromPercent(relative);
        request.path = request.signedText.section(QLatin1Char('?'), 0, 0);
        return request;
    }
    request.path = fromPercent(relative.substr(0, relative.find('?')));
    if (req.is_multipart_form_data()) {
        for (const auto &part : req.files) {
            const httplib::MultipartFormData &data = part.second;
            if (data.filename.empty()) {
                request.fields.append({QString::fromStdString(data.name), QString::fromStdString(data.content)});
            } else {
                request.files.append({QString::fromStdString(data.name), QString::fromStdString(data.filename),
                                      QString::fromStdString(data.content_type),
                                      QByteArray::fromStdString(data.content)});
            }
        }
    } else if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        // The body's fields only: a query in the address is not part of a POST's signature.
        httplib::Params body;
        httplib::detail::parse_query_text(req.body, body);
        for (const auto &param : body)
            request.fields.append({QString::fromStdString(param.first), QString::fromStdString(param.second)});
    }
    return request;
}

void ServiceServer::installHandlers()
{
    httplib::Server &svr = *m_server;
    svr.set_payload_max_length(kMaxPayload);
    // A connection holds its thread for as long as it is open, so threads are
    // started as connections arrive (one per core kept ready): idle, slow or
    // busy connections never make another wait for them to close. A
    // connection serves many requests before it is closed, since a new TLS
    // handshake costs far more than a request.
    svr.new_task_queue = [this] {
        const size_t most = size_t(std::max(1, m_options.maxConnections));
        return new WatchedPool(*m_watch, std::min<size_t>(most, std::max(2u, std::thread::hardware_concurrency())),
                               most);
    };
    // Runs once the headers are read, before the library reads a body: what
    // can be refused without the body is refused here, before it costs
    // memory, and the connection ends with the reply.
    svr.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        // The library reads a body for these methods, to the end of the
        // connection when no length is given.
        const bool body = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE"
                          || req.method == "PRI";
        const auto refuse = [&](int httpStatus, const ServiceReply &reply) {
            res.status = httpStatus;
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            res.set_header("Connection", "close");
            if (body)
                ConnectionWatch::refusedBeforeBody();
            return httplib::Server::HandlerResponse::Handled;
        };
        if (req.headers.size() > MaxHeaderLines)
            return refuse(431, ServiceReply::envelope(0, QStringLiteral("非法请求")));
        // The client never compresses a request; the library would inflate
        // one whole before any length check.
        if (req.has_header("Content-Encoding"))
            return refuse(415, ServiceReply::envelope(0, QStringLiteral("非法请求")));
        if (body && req.get_header_value<uint64_t>("Content-Length") > kMaxPayload)
            return refuse(413, ServiceReply::envelope(0, QStringLiteral("请求内容过大")));
        // Only uploads come with files, and every upload acts for the member
        // whose session its token proves: without one it is refused before
        // its body is read, and what arrives of the body is dropped unkept.
        if (req.is_multipart_form_data() && !m_app.hasSession(QByteArray::fromStdString(req.get_header_value("token"))))
            return refuse(200,
                          ServiceReply::envelope(ReplyStatus::LoginAgain, QStringLiteral("登录已失效，请重新登录")));
        ConnectionWatch::headersRead(body);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Called once a reply has been written; a refusal ends its connection.
    svr.set_logger(
        [](const httplib::Request &, const httplib::Response &res) { ConnectionWatch::replySent(res.status >= 400); });
    svr.set_keep_alive_max_count(kKeepAliveRequests);
    svr.set_keep_alive_timeout(kKeepAliveSeconds);
    // Headers and body go out in separate writes; without this each reply
    // waits for the client's delayed acknowledgement.
    svr.set_tcp_nodelay(true);
    // Address reuse only: the library's default also sets SO_REUSEPORT, which
    // lets a second service bind the same port and silently share its traffic.
    svr.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    svr.set_read_timeout(kReadSeconds);
    svr.set_write_timeout(10);

    const auto serve = [this](const httplib::Request &req, httplib::Response &res) {
        ConnectionWatch::requestArrived();
        const ServiceRequest request = toServiceRequest(req);
        if (!m_options.controlToken.isEmpty()) {
            // The address as it came, escapes and all, relative to the root (a
            // GET's names stand in it); a POST's field and file part names.
            const std::string root = RootPath;
            QJsonObject seen{{QStringLiteral("method"), request.method},
                             {QStringLiteral("target"),
                              QString::fromStdString(req.target.substr(std::min(root.size(), req.target.size())))}};
            QJsonArray fields, files;
            for (const auto &field : request.fields)
                fields.append(field.first);
            for (const UploadedFile &file : request.files)
                files.append(file.fieldName);
            seen.insert(QStringLiteral("fields"), fields);
            seen.insert(QStringLiteral("files"), files);
            // Which credentials came with it: the session token, a text-message proof.
            QJsonArray headers;
            for (const char *name : {"token", "proof"}) {
                if (req.has_header(name))
                    headers.append(QLatin1String(name));
            }
            seen.insert(QStringLiteral("headers"), headers);
            const std::lock_guard<std::mutex> lock(m_seenLock);
            if (m_seen.size() >= kSeenKept)
                m_seen.removeFirst();
            m_seen.append(seen);
        }
        const ServiceReply reply = m_app.handle(request);
        if (reply.httpStatus >= 400) {
            // One line per refusal; the path is the client's text, so no control characters.
            QString path = request.path.left(200);
            static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
            path.replace(control, QStringLiteral("?"));
            std::fprintf(stderr, "%d %s %s\n", reply.httpStatus, req.method.c_str(), path.toUtf8().constData());
        }
        send(res, reply);
    };
    const std::string pattern = std::string(RootPath) + ".*";
    svr.Get(pattern, serve);
    svr.Post(pattern, serve);

    // Stored images are served from the server root, as the client builds their addresses,
    // with the type their extension gives and no other a browser might guess from the bytes.
    svr.set_mount_point("/" + UploadStore::urlPrefix().toStdString(), m_app.uploads().rootDir().toStdString(),
                        {{"X-Content-Type-Options", "nosniff"}});
    // The invitation screen's header image, at the address the client builds from the server root.
    svr.Get("/" + InviteRequests::bannerPath().toStdString(), [](const httplib::Request &, httplib::Response &res) {
        const QByteArray png = InviteRequests::banner();
        res.set_content(png.constData(), size_t(png.size()), "image/png");
    });

    if (!m_options.controlToken.isEmpty()) {
        const auto authorised = [this](const httplib::Request &req) {
            return Credentials::constantTimeEquals(QByteArray::fromStdString(req.get_header_value("X-Control-Token")),
                                                   m_options.controlToken);
        };
        // {"path": "...", "httpStatus": 200, "json": {...} | "body": "...",
        //  "contentType": "...", "delayMs": 0, "times": -1, "hold": false}
        svr.Post("/__control/reply", [this, authorised](const httplib::Request &req, httplib::Response &res) {
            ConnectionWatch::requestArrived();
            if (!authorised(req))
                return send(res, controlRefusal(403, QStringLiteral("forbidden")));
            const QJsonObject script = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            const QString path = script.value(QStringLiteral("path")).toString();
            const int httpStatus = script.value(QStringLiteral("httpStatus")).toInt(200);
            const int delayMs = script.value(QStringLiteral("delayMs")).toInt(0);
            if (path.isEmpty() || httpStatus < 100 || httpStatus > 599 || delayMs < 0 || delayMs > kMaxScriptedDelayMs)
                return send(res, controlRefusal(400, QStringLiteral("bad scripted reply")));
            ReplyOverrides::Scripted scripted;
            scripted.delayMs = delayMs;
            scripted.remaining = script.value(QStringLiteral("times")).toInt(-1);
            scripted.held = script.value(QStringLiteral("hold")).toBool();
            if (script.contains(QStringLiteral("json"))) {
                scripted.reply.body =
                    QJsonDocument(script.value(QStringLiteral("json")).toObject()).toJson(QJsonDocument::Compact);
                scripted.reply.contentType = "application/json; charset=utf-8";
            } else {
                scripted.reply.body = script.value(QStringLiteral("body")).toString().toUtf8();
                scripted.reply.contentType =
                    script.value(QStringLiteral("contentType")).toString(QStringLiteral("text/plain")).toUtf8();
            }
            scripted.reply.httpStatus = httpStatus;
            m_app.overrides().set(path, scripted);
            send(res, ServiceReply::ok(QJsonValue()));
        });
        // The requests seen so far, oldest first; {"clear": true} forgets them.
        svr.Post("/__control/seen", [this, authorised](const httplib::Request &req, httplib::Response &res) {
            ConnectionWatch::requestArrived();
            if (!authorised(req))
                return send(res, controlRefusal(403, QStringLiteral("forbidden")));
            const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            QJsonArray seen;
            {
                const std::lock_guard<std::mutex> lock(m_seenLock);
                seen = m_seen;
                if (body.value(QStringLiteral("clear")).toBool())
                    m_seen = QJsonArray();
            }
            send(res, ServiceReply::ok(seen));
        });
        // {"path": "...", "release": true}: the replies held for the path go;
        // either way the answer is how many were held.
        svr.Post("/__control/held", [this, authorised](const httplib::Request &req, httplib::Response &res) {
            if (!authorised(req))
                return send(res, controlRefusal(403, QStringLiteral("forbidden")));
            const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            const QString path = body.value(QStringLiteral("path")).toString();
            const int held = body.value(QStringLiteral("release")).toBool() ? m_app.overrides().release(path)
                                                                            : m_app.overrides().heldCount(path);
            send(res, ServiceReply::ok(held));
        });
        svr.Post("/__control/clear", [this, authorised](const httplib::Request &req, httplib::Response &res) {
            ConnectionWatch::requestArrived();
            if (!authorised(req))
                return send(res, controlRefusal(403, QStringLiteral("forbidden")));
            m_app.overrides().clear();
            send(res, ServiceReply::ok(QJsonValue()));
        });
    }

    if (m_options.devEndpoints)
        installDevEndpoints();

    // Anything else (unknown addresses and methods, over-long bodies): a plain
    // envelope, unless a handler already wrote its own reply.
    svr.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
        // The connection ends with a refusal (see the logger): the client must not send another request on it.
        if (!res.has_header("Connection"))
            res.set_header("Connection", "close");
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        const QString msg = res.status == 413 ? QStringLiteral("请求内容过大") : QStringLiteral("请求不存在");
        res.set_content(ServiceReply::envelope(0, msg).body.toStdString(), "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    }));
    svr.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        res.status = 500;
        res.set_content(ServiceReply::envelope(0, QStringLiteral("服务器繁忙，请稍后再试")).body.toStdString(),
                        "application/json; charset=utf-8");
    });
}

void ServiceServer::installDevEndpoints()
{
    // The text-message code waiting for a number, since no gateway sends it.
    m_server->Get(DevSmsCodePath, [this](const httplib::Request &req, httplib::Response &res) {
        const QString peer = QString::fromStdString(req.remote_addr);
        if (!peer.startsWith(QLatin1String("127.")) && peer != QLatin1String("::1"))
            return send(res, controlRefusal(403, QStringLiteral("loopback only")));
        const QString phone = QString::fromStdString(req.get_param_value("phone"));
        const QString code = phone.isEmpty() ? QString() : m_app.pendingSmsCode(phone);
        if (code.isEmpty())
            return send(res, ServiceReply::refused(QStringLiteral("没有待验证的验证码")));
        send(res, ServiceReply::ok(QJsonObject{{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}}));
    });
    // {"alias": phone | "tag": tag, "payload": {...}}: delivers the payload as it is.
    // {"alias": phone, "message": {"type", "taskId", "title", "content"}}: creates
    // the message for that member, which pushes it as any request's would.
    // {"channels": the open push channels}.
    m_server->Get("/__dev/push", [this](const httplib::Request &req, httplib::Response &res) {
        const QString peer = QString::fromStdString(req.remote_addr);
        if (!peer.startsWith(QLatin1String("127.")) && peer != QLatin1String("::1"))
            return send(res, controlRefusal(403, QStringLiteral("loopback only")));
        send(res, ServiceReply::ok(QJsonObject{{QStringLiteral("channels"), m_pushChannels ? m_pushChannels() : -1}}));
    });
    m_server->Post("/__dev/push", [this](const httplib::Request &req, httplib::Response &res) {
        ConnectionWatch::requestArrived();
        const QString peer = QString::fromStdString(req.remote_addr);
        if (!peer.startsWith(QLatin1String("127.")) && peer != QLatin1String("::1"))
            return send(res, controlRefusal(403, QStringLiteral("loopback only")));
        PushOutlet *outlet = m_app.pushOutlet();
        if (!outlet)
            return send(res, controlRefusal(503, QStringLiteral("no push channel")));
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        const QString alias = body.value(QStringLiteral("alias")).toString();
        const QString tag = body.value(QStringLiteral("tag")).toString();
        if (body.value(QStringLiteral("payload")).isObject() && (!alias.isEmpty() || !tag.isEmpty())) {
            const QJsonObject payload = body.value(QStringLiteral("payload")).toObject();
            if (!alias.isEmpty())
                outlet->deliverToAlias(alias, payload);
            else
                outlet->deliverToTag(tag, payload);
            return send(res, ServiceReply::ok(QJsonValue()));
        }
        const QJsonObject message = body.value(QStringLiteral("message")).toObject();
        if (alias.isEmpty() || message.isEmpty())
            return send(res, controlRefusal(400, QStringLiteral("alias with payload or message wanted")));
        qint64 messageId = 0;
        const bool found = m_app.database().write([&](QSqlDatabase &db) {
            const QVariant userId = Sql::value(db, QStringLiteral("SELECT id FROM users WHERE code = ?"), {alias});
            if (!userId.isValid())
                return false;
            messageId = Messages::create(db, outlet,
                                         {userId.toLongLong(), message.value(QStringLiteral("type")).toInt(),
                                          message.value(QStringLiteral("taskId")).toInteger(),
                                          message.value(QStringLiteral("title")).toString(QStringLiteral("通知")),
                                          message.value(QStringLiteral("content")).toString()},
                                         m_app.now().toSecsSinceEpoch());
            return true;
        });
        if (!found)
            return send(res, controlRefusal(404, QStringLiteral("no such member")));
        send(res, ServiceReply::ok(messageId));
    });
}

bool ServiceServer::bind(QString *error)
{
    if (!m_server->is_valid()) {
        if (error)
            *error = QStringLiteral("cannot load the certificate %1 or the key %2")
                         .arg(m_options.certificatePath, m_options.keyPath);
        return false;
    }
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(Host);
    } else {
        m_port = m_server->bind_to_port(Host, m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(Host)).arg(m_options.port);
        return false;
    }
    return true;
}

QString ServiceServer::rootUrl() const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"), QLatin1String(Host))
        .arg(m_port)
        .arg(QLatin1String(RootPath));
}

void ServiceServer::run()
{
    m_server->listen_after_bind();
}

void ServiceServer::start()
{
    m_thread = std::thread([this] { run(); });
    // The socket already accepts connections into its backlog; waiting for the
    // accept loop keeps a quick stop() from racing its start.
    for (int i = 0; i < 2000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServiceServer::stop()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}
