#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one image address. The transfer runs on the network stack's own
// threads and the bytes are decoded (upright) on a pool thread; the
// continuation runs on the main thread, once, unless the operation was
// cancelled first.
class QXWebImageDownloadOperation : public QObject
{
    Q_OBJECT
public:
    // `statusOk`: the reply was 2xx. `error`: the transport's text when no bytes came.
    using CompletedBlock = std::function<void(const QImage &image, const QByteArray &data, bool statusOk,
                                              const QString &error)>;

    QXWebImageDownloadOperation(const QUrl &url, CompletedBlock completed, QObject *parent = nullptr);
    ~QXWebImageDownloadOperation() override;

    // Starts the transfer on `network` (nothing when cancelled before).
    void main(QNetworkAccessManager *network);
    // Stops the transfer; the continuation will not run.
    void cancel();
    // Drops the continuation, so the operation reports nothing.
    void reset();

    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const;
    QUrl url() const { return m_url; }

signals:
    void cancelled();

private:
    void transferFinished();

    CompletedBlock m_completedBlock;
    QUrl m_url;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
};
