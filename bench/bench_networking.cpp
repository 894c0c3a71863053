// Cost of the request client over a bare QNetworkAccessManager GET doing the
// same work.
//
// A loopback HTTP/1.1 endpoint with keep-alive, in its own thread, answers a
// small JSON object. Each round sends N sequential GETs of the same address through
// QXNetworkingApi (signing, escaping, per-request headers, deadlines and size
// watch, JSON decoding, hand-back) and N through a plain QNetworkAccessManager
// that sets the same headers and time-out and decodes the same JSON; the side
// that goes first alternates from round to round, so drift and warm caches hit
// both sides alike. Reported: the client's overhead in microseconds per request
// (median of the rounds; goal at most 15 us) and the ratio of the two.
//
//   bench_networking [requests-per-round=200] [rounds=25]
//
// On a shared machine pin it to one core (taskset -c 2 bench_networking):
// the client, the transfer thread and the endpoint then take turns on that
// core and the figures stop depending on what else runs.

#include "QXNetworkingApi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Answers every request on a connection with the same JSON reply.
class Endpoint : public QTcpServer
{
public:
    Endpoint()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    static void serve(QTcpSocket *socket)
    {
        static const QByteArray body =
            QByteArrayLiteral(R"({"status":1,"msg":"抢单成功","result":{"orderId":34,"amount":1000}})");
        static const QByteArray response =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        // GETs carry no body: each blank line ends one request.
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            buffer.remove(0, end + 4);
            socket->write(response);
        }
        socket->setProperty("buffer", buffer);
    }
};

const QString kPath = QStringLiteral("order/gainOrder?userId=12&orderId=34");

qint64 timeClient(int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QEventLoop loop;
        bool ok = false;
        QXNetworkingApi::GET(
            kPath,
            [&](QNetworkReply *, const QJsonObject &reply) {
                ok = reply.contains("status");
                loop.quit();
            },
            [&](QNetworkReply *, const QString &) { loop.quit(); });
        loop.exec();
        if (!ok) {
            std::fprintf(stderr, "client request failed\n");
            std::exit(1);
        }
    }
    return timer.nsecsElapsed();
}

qint64 timePlain(QNetworkAccessManager &manager, const QUrl &url, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QEventLoop loop;
        QNetworkRequest request(url);
        request.setTransferTimeout(QXNetworkingApi::timeoutInterval());
        request.setRawHeader("intruder", "ios");
        request.setRawHeader("sign", "0123456789ABCDEF0123456789ABCDEF");
        QNetworkReply *reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError
                        && QJsonDocument::fromJson(reply->readAll()).object().contains(QLatin1String("status"));
        reply->deleteLater();
        if (!ok) {
            std::fprintf(stderr, "plain request failed\n");
            std::exit(1);
        }
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int perRound = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;

    QThread serverThread;
    auto *endpoint = new Endpoint;
    if (!endpoint->listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    const quint16 port = endpoint->serverPort();
    endpoint->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, endpoint, &QObject::deleteLater);
    serverThread.start();

    const QString root = QStringLiteral("http://127.0.0.1:%1/VelmoraFine/").arg(port);
    qputenv("QX_SERVICE_ROOT", root.toUtf8());
    const QUrl plainUrl = QUrl::fromEncoded(root.toUtf8() + QXNetworkingApi::escapedPath(kPath));
    QNetworkAccessManager plain;

    // Warm both connections and code paths.
    timeClient(100);
    timePlain(plain, plainUrl, 100);

    QList<double> ratios;
    QList<double> overheadsUs;
    qint64 clientTotal = 0;
    qint64 plainTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        qint64 c = 0;
        qint64 p = 0;
        if (round % 2 == 0) {
            c = timeClient(perRound);
            p = timePlain(plain, plainUrl, perRound);
        } else {
            p = timePlain(plain, plainUrl, perRound);
            c = timeClient(perRound);
        }
        clientTotal += c;
        plainTotal += p;
        ratios << double(c) / double(p);
        overheadsUs << double(c - p) / 1000.0 / perRound;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(overheadsUs.begin(), overheadsUs.end());
    const double overhead = overheadsUs.at(overheadsUs.size() / 2);
    const int total = perRound * rounds;
    std::printf("requests per side: %d (%d rounds of %d, sequential, loopback HTTP)\n", total, rounds, perRound);
    std::printf("QXNetworkingApi GET:       %8.1f us/request\n", clientTotal / 1000.0 / total);
    std::printf("plain QNAM GET, same work: %8.1f us/request\n", plainTotal / 1000.0 / total);
    std::printf("client overhead (median of rounds): %6.1f us/request (goal <= 15 us)\n", overhead);
    std::printf("ratio (totals):            %8.3f\n", double(clientTotal) / double(plainTotal));
    std::printf("ratio (median of rounds):  %8.3f\n", ratios.at(ratios.size() / 2));

    serverThread.quit();
    serverThread.wait();
    return overhead <= 15.0 ? 0 : 1;
}
