#include "QXWebImageDownloadOperation.h"

#include "HttpTransport.h"
#include "ImageExtension.h"
#include "QXNetworkingApi.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <utility>

// What the network thread knows of the operation: the exchange lives there
// and is touched only there; the flag is read from any thread.
struct QXWebImageDownloadOperation::Transfer
{
    std::atomic<bool> cancelled{false};
    HttpExchange *exchange = nullptr; // network thread only; null once finished
    bool oversize = false;            // network thread only
};

QXWebImageDownloadOperation::QXWebImageDownloadOperation(const QUrl &url, CompletedBlock completed, QObject *parent)
    : QObject(parent)
    , m_completedBlock(std::move(completed))
    , m_url(url)
    , m_transfer(std::make_shared<Transfer>())
{
}

QXWebImageDownloadOperation::~QXWebImageDownloadOperation()
{
    // Going away is no cancel anyone listens to.
    blockSignals(true);
    cancel();
}

void QXWebImageDownloadOperation::main(HttpTransport *transport)
{
    if (m_cancelled) {
        reset();
        return;
    }
    m_started = true;
    m_transport = transport;
    const std::shared_ptr<Transfer> transfer = m_transfer;
    const QUrl url = m_url;
    QPointer<QXWebImageDownloadOperation> self(this);
    // Everything about the reply happens on the network thread; only the
    // result comes back, through the application object (which outlives the
    // operation), checked against the guard on the main thread.
    const auto post = [self](QImage image, QByteArray data, bool statusOk, QString error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image = std::move(image), data = std::move(data), statusOk, error = std::move(error)] {
                if (self)
                    self->deliver(image, data, statusOk, error);
            },
            Qt::QueuedConnection);
    };
    if (!transport) {
        post(QImage(), QByteArray(), false, QStringLiteral("network unavailable"));
        return;
    }
    QMetaObject::invokeMethod(transport, [transport, transfer, url, post] {
        if (transfer->cancelled)
            return;
        HttpRequest request;
        request.url = url;
        request.redirects = HttpRequest::Redirects::NoLessSafe;
        // The same cap as the request client's: a body bigger than that is
        // refused as it arrives (or as it is announced), never held whole.
        const auto refuseOversize = [transfer](HttpExchange *exchange, qint64 announcedOrReceived) {
            if (announcedOrReceived <= QXNetworkingApi::kMaxReplyBytes || transfer->oversize)
                return;
            transfer->oversize = true; // before abort(), which finishes at once
            if (exchange->isRunning())
                exchange->abort();
        };
        HttpExchange::Events events;
        events.metaDataChanged = [refuseOversize](HttpExchange *exchange) {
            if (const qint64 length = exchange->contentLength(); length >= 0)
                refuseOversize(exchange, length);
        };
        events.progress = refuseOversize;
        events.finished = [transfer, post](HttpExchange *exchange) {
            transfer->exchange = nullptr;
            // Its reply goes on a later turn of the event loop, after what is read below.
            exchange->deleteLater();
            if (transfer->cancelled)
                return;
            if (transfer->oversize) {
                post(QImage(), QByteArray(), false, QStringLiteral("reply too large"));
                return;
            }
            const QByteArray data = exchange->readAll();
            const int code = exchange->statusCode();
            const bool statusOk = code >= 200 && code < 300;
            if (data.isEmpty()) {
                post(QImage(), QByteArray(), statusOk,
                     !exchange->succeeded() ? exchange->errorString() : QStringLiteral("empty reply"));
                return;
            }
            // A large photo takes tens of milliseconds to decode: on a pool thread.
            QThreadPool::globalInstance()->start([data, statusOk, transfer, post] {
                if (!transfer->cancelled)
                    post(ImageExtension::imageWithData(data), data, statusOk, QString());
            });
        };
        transfer->exchange = transport->send(request, std::move(events));
    });
}

void QXWebImageDownloadOperation::deliver(const QImage &image, const QByteArray &data, bool statusOk,
                                          const QString &error)
{
    m_done = true;
    if (m_completedBlock && !m_cancelled)
        m_completedBlock(image, data, statusOk, error);
}

void QXWebImageDownloadOperation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    reset();
    m_transfer->cancelled = true;
    if (m_transport && m_started && !m_done) {
        // Abort where the exchange lives.
        QMetaObject::invokeMethod(m_transport.data(), [transfer = m_transfer] {
            if (transfer->exchange)
                transfer->exchange->abort();
        });
    }
    emit cancelled();
}

void QXWebImageDownloadOperation::reset()
{
    m_completedBlock = nullptr;
}
