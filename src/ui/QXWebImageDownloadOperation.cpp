/*
 * One image fetch. main() issues a GET on the given network manager, and transferFinished decodes
 * the bytes on the global thread pool. The result is then posted back to the application object's
 * thread, where the completion block runs. cancel() and reset() both clear the block, and every
 * step checks the block and the cancelled flag, so a cancelled operation reports nothing. The
 * reply is held in a QPointer and cleared before it is used, so a repeated finished signal finds
 * nothing to handle.
 */
#include "QXWebImageDownloadOperation.h"

#include "QXImageExtension.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

QXWebImageDownloadOperation::QXWebImageDownloadOperation(const QUrl &url, CompletedBlock completed, QObject *parent)
    : QObject(parent), m_completedBlock(std::move(completed)), m_url(url)
{
}

QXWebImageDownloadOperation::~QXWebImageDownloadOperation()
{
    // A running transfer is aborted on destruction; the reply is not deleted here.
    if (m_reply)
        m_reply->abort();
}

void QXWebImageDownloadOperation::main(QNetworkAccessManager *network)
{
    // A cancel that came before the start drops the block, and nothing is sent.
    if (m_cancelled) {
        reset();
        return;
    }
    QNetworkRequest request(m_url);
    // Redirects are followed, except those that go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &QXWebImageDownloadOperation::transferFinished);
}

bool QXWebImageDownloadOperation::isExecuting() const
{
    return !m_reply.isNull();
}

void QXWebImageDownloadOperation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    reset();
    if (m_reply) {
        // The pointer is cleared and the reply disconnected before the abort, so the finished
        // signal the abort emits does not reach transferFinished.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    emit cancelled();
}

void QXWebImageDownloadOperation::reset()
{
    m_completedBlock = nullptr;
}

void QXWebImageDownloadOperation::transferFinished()
{
    // m_reply is taken and cleared first, so isExecuting turns false and a repeated call returns
    // early.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (!m_completedBlock || m_cancelled)
        return;
    const QByteArray data = reply->readAll();
    // A missing status attribute reads as 0, which makes statusOk false, for example on a non-HTTP
    // transport.
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool statusOk = code >= 200 && code < 300;
    // No bytes: report at once, on this thread, with an empty image and the transport's error
    // text, or "empty reply" when there was no error.
    if (data.isEmpty()) {
        const QString error = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                       : QStringLiteral("empty reply");
        m_completedBlock(QImage(), QByteArray(), statusOk, error);
        return;
    }
    // A large photo takes tens of milliseconds to decode: never on the main thread.
    // The guard is read on the main thread only: the operation may go meanwhile.
    QPointer<QXWebImageDownloadOperation> self(this);
    // data and statusOk are copied into the task, and only self, a QPointer, refers back to the
    // operation; the result is queued to the application object's thread, so the block never runs
    // on the pool thread.
    QThreadPool::globalInstance()->start([self, data, statusOk] {
        const QImage image = QXImageExtension::imageWithData(data);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image, data, statusOk] {
                if (self && self->m_completedBlock && !self->m_cancelled)
                    self->m_completedBlock(image, data, statusOk, QString());
            },
            Qt::QueuedConnection);
    });
}
