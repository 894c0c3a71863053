#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class HttpTransport;

// Fetches one image address. The transfer runs on the network thread that
// `transport` lives in and the bytes are decoded (upright) on a pool thread, so
// the main thread sees neither; the continuation runs on the main thread,
// once, unless the operation was cancelled first. A reply bigger than the
// request client's cap fails without its bytes.
class QXWebImageDownloadOperation : public QObject
{
    Q_OBJECT
public:
    // `statusOk`: the reply was 2xx. `error`: the transport's text when no bytes came.
    using CompletedBlock =
        std::function<void(const QImage &image, const QByteArray &data, bool statusOk, const QString &error)>;

    QXWebImageDownloadOperation(const QUrl &url, CompletedBlock completed, QObject *parent = nullptr);
    ~QXWebImageDownloadOperation() override;

    // Starts the transfer on `transport` (nothing when cancelled before); a
    // null transport (no network module) fails as a transfer that found no host.
    void main(HttpTransport *transport);
    // Stops the transfer; the continuation will not run.
    void cancel();
    // Drops the continuation, so the operation reports nothing.
    void reset();

    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const { return m_started && !m_done; }
    QUrl url() const { return m_url; }

signals:
    void cancelled();

private:
    struct Transfer;
    void deliver(const QImage &image, const QByteArray &data, bool statusOk, const QString &error);

    CompletedBlock m_completedBlock;
    QUrl m_url;
    std::shared_ptr<Transfer> m_transfer;
    QPointer<HttpTransport> m_transport;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_done = false;
};
