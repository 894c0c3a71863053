/*
 * A loopback HTTP server, header-only, that serves routes for image-download tests. Each
 * connection gathers bytes in a buffer of its own until the request headers end, then answer()
 * looks the path up without its query. It counts the hit and writes the route's response after its
 * delay with Connection: close, then disconnects. route() must be called before a request arrives
 * for that request to see the route; url() builds request addresses on the port the listen picked.
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <QUrl>

// A small HTTP server on the loopback for image downloads: each path answers
// as set with route() (404 otherwise), after an optional delay, and counts
// its requests.
class ImageServer : public QObject
{
public:
    struct Route
    {
        // With these defaults a route answers 200 with a PNG content type, at once; only the body
        // has to be set.
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray type = "image/png";
        int delayMs = 0;
    };

    // A solid image in `color`, 4×3 by default, encoded in the named Qt image format.
    static QByteArray imageBytes(const QColor &color, QSize size = {4, 3}, const char *format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    ImageServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // One buffer per connection, deleted when that connection disconnects.
                auto *buffer = new QByteArray;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // Waits for the blank line that ends the headers; any request body is ignored.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    // "GET /a.png?x HTTP/1.1" gives "/a.png?x"; value(1) gives an empty path when
                    // the line has no space.
                    const QByteArray path = buffer->split(' ').value(1);
                    buffer->clear();
                    answer(socket, path);
                });
                connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    // deleteLater, because this slot runs inside the socket's own signal.
                    socket->deleteLater();
                });
            }
        });
    }

    void route(const QByteArray &path, const Route &route) { m_routes.insert(path, route); }
    QUrl url(const QByteArray &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
    }
    // 0 for a path never requested.
    int hits(const QByteArray &path) const { return m_hits.value(path); }

private:
    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        // The query only makes an address new; the route is the path's.
        const QByteArray route = path.split('?').constFirst();
        // Counted on arrival, before any delay, and for unknown paths too.
        ++m_hits[route];
        const Route r = m_routes.value(route, Route{"404 Not Found", "missing", "text/plain", 0});
        // The socket may disconnect and be deleted during the delay, and the guard then reads
        // null.
        QPointer<QTcpSocket> guard(socket);
        // Even a 0 ms delay defers the answer to the event loop.
        QTimer::singleShot(r.delayMs, this, [guard, r] {
            if (!guard)
                return;
            guard->write("HTTP/1.1 " + r.status + "\r\nContent-Type: " + r.type + "\r\nContent-Length: "
                         + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
            guard->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QHash<QByteArray, int> m_hits;
};
