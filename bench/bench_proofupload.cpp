// The payment proof of a 4000 by 3000 photo: what preparing it for upload
// costs (decode, scale to the phone's width, JPEG at 1.0, once more at 0.5
// when over 600 KiB) and how many bytes travel; and that the main thread
// stays free while the photo browser's downloader decodes such a photo.
//
//   bench_proofupload [runs=10]
//
// Runs offscreen on its own. Preparing is timed on this thread, as the page's
// worker thread runs it. For the stall, the downloader fetches the photo from
// a loopback HTTP server while a 1 ms timer on the main thread records the
// longest gap between its ticks (first with nothing else to do, the machine's
// own noise), and the longest single event it handles; the decode runs on a
// pool thread. The cache write of the 2.7 MB reply runs on the writer thread.
//
// Limit: no main-thread stall over 16 ms while the downloader fetches and
// decodes (the longest event the main thread handles; the longest gap between
// ticks is shown beside the idle one, as it also holds the machine's noise).

#include "ImageExtension.h"
#include "QXWebImageDownloader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A photo-like picture: gradients and noise, so the JPEG is of a real size.
QByteArray photoJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 180, 120));
    painter.fillRect(image.rect(), sky);
    quint32 seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = int(seed % quint32(size.width()));
        seed = seed * 1664525u + 1013904223u;
        const int y = int(seed % quint32(size.height()));
        painter.fillRect(x, y, 12, 12, QColor::fromRgb(seed | 0xff000000u));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}
// Serves `body` once over HTTP on a loopback port, on a thread of its own,
// so the transfer costs the client's main thread what a real one would.
class OneShotServer
{
public:
    explicit OneShotServer(QByteArray body)
        : m_body(std::move(body))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_listener, 1);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int client = accept(m_listener, nullptr, nullptr);
            char buffer[4096];
            QByteArray request;
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                     + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            for (qsizetype sent = 0; sent < reply.size();) {
                const ssize_t n = write(client, reply.constData() + sent, size_t(reply.size() - sent));
                if (n <= 0)
                    break;
                sent += n;
            }
            close(client);
        });
    }
    ~OneShotServer()
    {
        m_thread.join();
        close(m_listener);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/photo.jpg").arg(m_port)); }

private:
    QByteArray m_body;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
} // namespace

// Records the longest single event the main thread handles, to name what
// stalls it.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the main thread's events; the receiver may be gone afterwards.
        if (!recording || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const int type = event->type();
        const QByteArray name = receiver ? receiver->metaObject()->className() : "";
        QElapsedTimer timer;
        timer.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        if (ns > longestNs) {
            longestNs = ns;
            longestType = type;
            longestReceiver = name;
        }
        return done;
    }
    bool recording = false;
    qint64 longestNs = 0;
    int longestType = 0;
    QByteArray longestReceiver;
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    const QByteArray photo = photoJpeg({4000, 3000});
    std::printf("photo: 4000x3000 JPEG, %lld KiB\n", static_cast<long long>(photo.size() / 1024));

    QList<double> times;
    qsizetype bytes = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage decoded = ImageExtension::imageWithData(photo);
        const QSizeF target(375, 375.0 * decoded.height() / decoded.width());
        const QByteArray prepared = ImageExtension::imageByScalingAndCroppingForSize(decoded, target, 600);
        times.append(timer.nsecsElapsed() / 1e6);
        bytes = prepared.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("prepare (decode, scale to 375x281, JPEG): median %.1f ms, best %.1f ms; %lld bytes\n",
                times.at(times.size() / 2), times.first(), static_cast<long long>(bytes));

    // The downloader fetching and decoding the same photo while the main thread ticks.
    QTemporaryDir dir;
    OneShotServer server(photo);
    QXWebImageDownloader downloader(dir.filePath(QStringLiteral("cache")));
    qint64 longestGapNs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    // The machine's own noise: the same ticker with nothing else to do.
    {
        QElapsedTimer idle;
        idle.start();
        sinceTick.start();
        ticker.start();
        while (idle.elapsed() < 500)
            app.processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();
        std::printf("idle main thread: longest gap %.1f ms\n", longestGapNs / 1e6);
        longestGapNs = 0;
    }
    bool done = false;
    QSize decodedSize;
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticker.start();
    app.recording = true;
    downloader.downloadImageWithURL(server.url(), [&](const QImage &image, const QString &, const QUrl &) {
        decodedSize = image.size();
        done = true;
    });
    while (!done)
        app.processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    app.recording = false;
    std::printf("longest event: %.1f ms (type %d, to %s)\n", app.longestNs / 1e6, app.longestType,
                app.longestReceiver.constData());
    std::printf("downloader: %dx%d decoded in %.1f ms; longest main-thread gap %.1f ms (limit 16)\n",
                decodedSize.width(), decodedSize.height(), total.nsecsElapsed() / 1e6, longestGapNs / 1e6);
    // The verdict is the main thread's own work; the gap also holds the
    // machine's scheduling noise, shown above for the idle thread.
    return app.longestNs <= 16'000'000 ? 0 : 1;
}
