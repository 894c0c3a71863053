#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// One HTTP request as the network module sends it.
struct HttpRequest
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Part
    {
        Headers headers;
        QByteArray body;
    };
    enum class Redirects {
        SameOrigin, // a redirect elsewhere is refused
        NoLessSafe, // any host, never from https to http
    };

    QByteArray method = "GET"; // GET or POST
    QUrl url;
    Headers headers;
    QByteArray body;        // a POST's body, unless multipart
    bool multipart = false; // a POST of `parts` as multipart/form-data
    QList<Part> parts;
    int transferTimeoutMs = 0; // without a byte for this long it fails; 0: never
    Redirects redirects = Redirects::SameOrigin;
};

// One request on its way. It lives until deleteLater(), which deletes the
// underlying reply too; its events stop with clearEvents().
class HttpExchange
{
public:
    // Each is handed the exchange it is about.
    struct Events
    {
        std::function<void(HttpExchange *)> metaDataChanged;           // the headers are in
        std::function<void(HttpExchange *, qint64 received)> progress; // body bytes so far
        std::function<void(HttpExchange *)> finished;                  // once, success or not
    };

    virtual ~HttpExchange() = default;

    // Qt's reply behind it: callers may hold it as the request's handle.
    virtual QNetworkReply *reply() const = 0;
    virtual QUrl url() const = 0;
    virtual bool isRunning() const = 0;
    // Ends the request; `finished` comes before this returns, as a failure.
    virtual void abort() = 0;
    // No transport error (a status outside 2xx counts as one too).
    virtual bool succeeded() const = 0;
    virtual QString errorString() const = 0;
    // The HTTP status, 0 before the headers or without HTTP.
    virtual int statusCode() const = 0;
    // The announced body length, -1 when none was announced.
    virtual qint64 contentLength() const = 0;
    virtual QByteArray rawHeader(const QByteArray &name) const = 0;
    virtual QByteArray readAll() = 0;
    virtual void clearEvents() = 0;
    virtual void deleteLater() = 0;
};

// Sends requests, each on the thread that made the transport. A QObject so
// that it can be given a parent; the module's Qt objects are its children.
class HttpTransport : public QObject
{
public:
    // A transport from the network module, or null when the module cannot be
    // loaded (the reason is in NetworkModule::module().errorString()).
    static HttpTransport *create(QObject *parent);

    using QObject::QObject;
    // The exchange is started; its events arrive from the event loop.
    virtual HttpExchange *send(const HttpRequest &request, HttpExchange::Events events) = 0;
};

// The module's entry that makes a transport.
inline constexpr char kHttpTransportEntry[] = "qx_network_http_transport";
using HttpTransportFactory = HttpTransport *(*)(QObject *parent);
