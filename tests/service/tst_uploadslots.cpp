// A login beside a burst of costly uploads: the service runs on two cores,
// more uploads arrive together than it has slots for work, and a login sent
// while they decode still answers within two seconds.

#include "DemoMember.h"
#include "LocalService.h"
#include "RequestSigning.h"
#include "SanitizedBuild.h"
#include "StringExtension.h"
#include "WireSettings.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

#include <jpeglib.h>
#include <sched.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// A legal 4096 by 4096 colour JPEG that is dear to decode and small to send:
// a flat grey picture, progressive, each component's whole band sent again
// for every bit plane. Each scan is a pass over all 786,432 blocks, so it
// decodes in most of a second of CPU time, but it is about 100 KiB.
QByteArray costlyJpeg()
{
    constexpr int side = 4096;
    constexpr int components = 3;
    std::vector<jpeg_scan_info> scans{{components, {0, 1, 2}, 0, 0, 0, 0}};
    for (int c = 0; c < components; ++c) {
        scans.push_back({1, {c}, 1, 63, 0, 10});
        for (int al = 10; al > 0; --al)
            scans.push_back({1, {c}, 1, 63, al, al - 1});
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = side;
    info.image_height = side;
    info.input_components = components;
    info.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&info);
    for (int c = 0; c < components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    // All coefficients zero, written as they are: no pixels to transform.
    std::vector<jvirt_barray_ptr> planes;
    for (int c = 0; c < components; ++c)
        planes.push_back(info.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, TRUE,
                                                       side / DCTSIZE, side / DCTSIZE, 1));
    jpeg_write_coefficients(&info, planes.data());
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

QByteArray signedPost(const QByteArray &path, const RequestSigning::Fields &fields, const QByteArray &headers,
                      const QByteArray &contentType, const QByteArray &body)
{
    return "POST /VelmoraFine/" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\nsign: "
           + RequestSigning::forPost(fields, WireSettings::privateKey()) + "\r\n" + headers
           + "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray login(const QString &phone)
{
    const RequestSigning::Fields fields{{"code", phone}, {"pwd", StringExtension::md5String16(DemoMember::password)}};
    return signedPost("user/judgeUserBycp", fields, {}, "application/x-www-form-urlencoded",
                      "code=" + phone.toUtf8() + "&pwd=" + fields.at(1).second.toUtf8());
}

QByteArray avatarUpload(qint64 userId, const QByteArray &token, const QByteArray &jpeg)
{
    const QByteArray boundary = "b0undary";
    const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\n"
                            + QByteArray::number(userId) + "\r\n--" + boundary
                            + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.png\"\r\n"
                              "Content-Type: image/png\r\n\r\n"
                            + jpeg + "\r\n--" + boundary + "--\r\n";
    return signedPost("artical/updateUserImg", {{"userId", QString::number(userId)}}, "token: " + token + "\r\n",
                      "multipart/form-data; boundary=" + boundary, body);
}

// One request on a connection of its own, its reply gathered until the
// service closes the connection.
struct Exchange
{
    QTcpSocket socket;
    QByteArray reply;
    bool done = false;

    void send(int port, const QByteArray &request)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { reply += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { done = true; });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        socket.write(request);
    }
    QJsonObject envelope() const
    {
        if (!reply.startsWith("HTTP/1.1 200"))
            return {};
        return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
    }
};

using Exchanges = std::vector<std::unique_ptr<Exchange>>;

bool allSent(const Exchanges &exchanges)
{
    return std::all_of(exchanges.begin(), exchanges.end(), [](const auto &e) {
        return e->socket.state() == QAbstractSocket::ConnectedState && e->socket.bytesToWrite() == 0;
    });
}

bool anyDone(const Exchanges &exchanges)
{
    return std::any_of(exchanges.begin(), exchanges.end(), [](const auto &e) { return e->done; });
}

// Starts the service on at most two of the cores this process may use: the
// service sizes its slots for work by the cores it may run on.
bool startOnTwoCores(LocalService &service)
{
    cpu_set_t own;
    if (sched_getaffinity(0, sizeof(own), &own) != 0)
        return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    // The service's process inherits the mask of the thread that starts it.
    if (sched_setaffinity(0, sizeof(two), &two) != 0)
        return false;
    const bool started = service.start();
    sched_setaffinity(0, sizeof(own), &own);
    return started;
}
} // namespace

class TestUploadSlots : public QObject
{
    Q_OBJECT

private slots:
    void loginAnswersWhileUploadsDecode()
    {
        LocalService::Options options;
        options.tls = false;
        options.configureClient = false;
        LocalService service(options);
        QVERIFY2(startOnTwoCores(service), qPrintable(service.errorString()));
        const int port = service.port();

        Exchange first;
        first.send(port, login(DemoMember::active));
        QTRY_VERIFY_WITH_TIMEOUT(first.done, 10000);
        const QJsonObject session = first.envelope();
        QVERIFY2(session.value("status").toInt() == 1, first.reply.left(300).constData());
        const qint64 userId = session.value("result").toObject().value("userId").toInteger();
        const QByteArray token = session.value("token").toString().toUtf8();

        // Two cores give the service three slots for work: sixteen uploads
        // queue far beyond them.
        const QByteArray upload = avatarUpload(userId, token, costlyJpeg());
        Exchanges uploads;
        for (int i = 0; i < 16; ++i) {
            uploads.push_back(std::make_unique<Exchange>());
            uploads.back()->send(port, upload);
        }
        QTRY_VERIFY_WITH_TIMEOUT(allSent(uploads), 5000);
        QTest::qWait(100); // the service reads them in and sets to work

        QElapsedTimer timer;
        timer.start();
        Exchange second;
        second.send(port, login(DemoMember::second));
        QTRY_VERIFY_WITH_TIMEOUT(second.done, 10000);
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(second.envelope().value("status").toInt() == 1, second.reply.left(300).constData());
        QVERIFY2(elapsed < memberWaitMs(2000), qPrintable(QStringLiteral("the login took %1 ms").arg(elapsed)));

        // The uploads were still at work, and they are pictures the service
        // keeps, or ones it stopped at its decoding budget: near it, a decode's
        // CPU time depends on the machine, its load and the instrumentation.
        QVERIFY(!anyDone(uploads));
        QTRY_VERIFY_WITH_TIMEOUT(anyDone(uploads), 10000);
        for (const auto &u : uploads) {
            if (!u->done)
                continue;
            const QJsonObject answer = u->envelope();
            const bool kept = answer.value("status").toInt() == 1;
            const bool pastBudget = answer.value("msg").toString() == QStringLiteral("图片无法识别");
            QVERIFY2(kept || pastBudget, u->reply.left(300).constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestUploadSlots)
#include "tst_uploadslots.moc"
