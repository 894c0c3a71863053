// HttpTransport on Qt's network access manager.
#include "HttpTransport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Lives as a child of its reply, so the two go together.
class QtHttpExchange : public QObject,
                       public HttpExchange
{
public:
    // Parented to the reply, so when the reply is deleted, as deleteLater arranges, the exchange
    // and its connections go with it.
    QtHttpExchange(QNetworkReply *reply, Events events)
        : QObject(reply)
        , m_reply(reply)
        , m_events(std::move(events))
    {
        // Each handler runs from a copy: it may abort the exchange, and the
        // finished handler that abort runs may clear the events or delete it.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (const auto metaDataChanged = m_events.metaDataChanged)
                metaDataChanged(this);
        });
        // Only the received byte count is passed on; the total is dropped.
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            if (const auto progress = m_events.progress)
                progress(this, received);
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            if (const auto finished = m_events.finished)
                finished(this);
        });
    }

    QNetworkReply *reply() const override { return m_reply; }
    QUrl url() const override { return m_reply->url(); }
    bool isRunning() const override { return m_reply->isRunning(); }
    void abort() override { m_reply->abort(); }
    // Any reply error counts as failure, including an abort, and in Qt HTTP error statuses also
    // set a reply error.
    bool succeeded() const override { return m_reply->error() == QNetworkReply::NoError; }
    QString errorString() const override { return m_reply->errorString(); }
    // Gives 0 when there is no HTTP status, as after a connection failure, since an invalid
    // variant converts to 0.
    int statusCode() const override { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    qint64 contentLength() const override
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // -1 when the reply carries no Content-Length header.
        return length.isValid() ? length.toLongLong() : -1;
    }
    QByteArray rawHeader(const QByteArray &name) const override { return m_reply->rawHeader(name); }
    QByteArray readAll() override { return m_reply->readAll(); }
    // Drops all handlers, so later signals from the reply reach nothing.
    void clearEvents() override { m_events = {}; }
    void deleteLater() override
    {
        // Handlers are dropped first so nothing fires while the reply waits to be deleted.
        m_events = {};
        m_reply->deleteLater();
    }

private:
    QNetworkReply *m_reply;
    Events m_events;
};

class QtHttpTransport : public HttpTransport
{
public:
    explicit QtHttpTransport(QObject *parent)
        : HttpTransport(parent)
        , m_manager(new QNetworkAccessManager(this))
    {
    }

    HttpExchange *send(const HttpRequest &request, HttpExchange::Events events) override
    {
        QNetworkRequest qtRequest(request.url);
        for (const auto &[name, value] : request.headers)
            qtRequest.setRawHeader(name, value);
        // Zero or a negative value leaves Qt's default transfer timeout in place.
        if (request.transferTimeoutMs > 0)
            qtRequest.setTransferTimeout(request.transferTimeoutMs);
        // Any setting other than SameOrigin follows only redirects that are no less safe, e.g.
        // https to https but not to http.
        qtRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                               request.redirects == HttpRequest::Redirects::SameOrigin
                                   ? QNetworkRequest::SameOriginRedirectPolicy
                                   : QNetworkRequest::NoLessSafeRedirectPolicy);

        QNetworkReply *reply = nullptr;
        // GET is checked first, so a GET marked multipart still goes out without a body.
        if (request.method == "GET") {
            reply = m_manager->get(qtRequest);
        } else if (request.multipart) {
            // Any non-GET multipart request is sent as form-data through POST, whatever its
            // method.
            auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const HttpRequest::Part &part : request.parts) {
                QHttpPart qtPart;
                for (const auto &[name, value] : part.headers)
                    qtPart.setRawHeader(name, value);
                qtPart.setBody(part.body);
                multiPart->append(qtPart);
            }
            reply = m_manager->post(qtRequest, multiPart);
            multiPart->setParent(reply); // the body lives as long as its transfer
        } else if (request.method == "POST") {
            reply = m_manager->post(qtRequest, request.body);
        } else {
            // Other verbs, e.g. PUT or DELETE, go out as custom requests carrying the plain body.
            reply = m_manager->sendCustomRequest(qtRequest, request.method, request.body);
        }
        // The caller gets the exchange rather than the reply; the exchange is the reply's child.
        return new QtHttpExchange(reply, std::move(events));
    }

private:
    QNetworkAccessManager *m_manager;
};

} // namespace

extern "C" Q_DECL_EXPORT HttpTransport *qx_network_http_transport(QObject *parent)
{
    // Returns a new transport whose lifetime follows parent.
    return new QtHttpTransport(parent);
}
