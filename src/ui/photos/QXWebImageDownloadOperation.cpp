#include "QXWebImageDownloadOperation.h"

#include "ImageExtension.h"
#include "QXNetworkingApi.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

// What the network thread knows of the operation: the reply lives there and
// is touched only there; the flag is read from any thread.
struct QXWebImageDownloadOperation::Transfer
{
    std::atomic<bool> cancelled{false};
    QPointer<QNetworkReply> reply; // network thread only
    bool oversize = false;         // network thread only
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

void QXWebImageDownloadOperation::main(QNetworkAccessManager *network)
{
    if (m_cancelled) {
        reset();
        return;
    }
    m_started = true;
    m_network = network;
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
    QMetaObject::invokeMethod(network, [network, transfer, url, post] {
        if (transfer->cancelled)
            return;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = network->get(request);
        transfer->reply = reply;
        // The same cap as the request client's: a body bigger than that is
        // refused as it arrives (or as it is announced), never held whole.
        const auto refuseOversize = [reply, transfer](qint64 announcedOrReceived) {
            if (announcedOrReceived <= QXNetworkingApi::kMaxReplyBytes || transfer->oversize)
                return;
            transfer->oversize = true; // before abort(), which may finish at once
            if (reply->isRunning())
                reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseOversize] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid())
                refuseOversize(length.toLongLong());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [refuseOversize](qint64 received, qint64) { refuseOversize(received); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, post] {
            reply->deleteLater();
            if (transfer->cancelled)
                return;
            if (transfer->oversize) {
                post(QImage(), QByteArray(), false, QStringLiteral("reply too large"));
                return;
            }
            const QByteArray data = reply->readAll();
            const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool statusOk = code >= 200 && code < 300;
            if (data.isEmpty()) {
                post(QImage(), QByteArray(), statusOk,
                     reply->error() != QNetworkReply::NoError ? reply->errorString() : QStringLiteral("empty reply"));
                return;
            }
            // A large photo takes tens of milliseconds to decode: on a pool thread.
            QThreadPool::globalInstance()->start([data, statusOk, transfer, post] {
                if (!transfer->cancelled)
                    post(ImageExtension::imageWithData(data), data, statusOk, QString());
            });
        });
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
    if (m_network && m_started && !m_done) {
        // Abort where the reply lives.
        QMetaObject::invokeMethod(m_network, [transfer = m_transfer] {
            if (transfer->reply)
                transfer->reply->abort();
        });
    }
    emit cancelled();
}

void QXWebImageDownloadOperation::reset()
{
    m_completedBlock = nullptr;
}
