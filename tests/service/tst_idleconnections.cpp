// The service as a member meets it while strangers hold connections open: a
// thousand push channels that never bind and hundreds of requests that never
// finish their headers, with the service started under the usual soft limit
// of 1,024 open files. A login still answers promptly.

#include "DemoData.h"
#include "LocalService.h"
#include "RequestSigning.h"
#include "SanitizedBuild.h"
#include "StringExtension.h"
#include "WireSettings.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
// Loopback connections that this process opens and closes, bounded in number.
class Connections
{
public:
    ~Connections()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }

    // Opens `count` connections to the port and sends `opening` on each once it is connected.
    bool open(int port, int count, const QByteArray &opening)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> pending;
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            m_fds.push_back(fd);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
                && errno != EINPROGRESS)
                return false;
            pending.push_back({fd, POLLOUT, 0});
        }
        QElapsedTimer timer;
        timer.start();
        size_t sent = 0;
        while (sent < pending.size() && timer.elapsed() < 3000) {
            ::poll(pending.data(), pending.size(), 50);
            for (pollfd &p : pending) {
                if (p.fd >= 0 && (p.revents & POLLOUT)) {
                    (void)!::send(p.fd, opening.constData(), size_t(opening.size()), MSG_NOSIGNAL);
                    p.fd = -p.fd - 1; // done: poll skips negative descriptors
                    ++sent;
                }
            }
        }
        return sent == pending.size();
    }

private:
    std::vector<int> m_fds;
};
} // namespace

class TestIdleConnections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This side holds every connection too.
        rlimit files{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &files) == 0);
        files.rlim_cur = files.rlim_max;
        QVERIFY(setrlimit(RLIMIT_NOFILE, &files) == 0);
        QVERIFY2(files.rlim_cur >= 4096, "the test needs an open-file limit of 4,096");
    }

    void loginBesideIdleAndSlowConnections()
    {
        LocalService::Options options;
        options.tls = false;
        options.configureClient = false;
        options.openFileSoftLimit = 1024;
        LocalService service(options);
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        const int pushPort = QUrl(service.pushUrl()).port();
        const int httpPort = service.port();

        // Push channels that complete their handshake and then say nothing.
        Connections idle;
        QVERIFY(idle.open(pushPort, 1000,
                          "GET /push HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
        // Requests whose headers never end.
        Connections slow;
        QVERIFY(slow.open(httpPort, 600, "POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        QTest::qWait(200); // the service takes them in

        const DemoData::Member member = DemoData::members().at(0);
        const RequestSigning::Fields fields{{"code", member.code},
                                            {"pwd", StringExtension::md5String16(member.password)}};
        const QByteArray body = "code=" + member.code.toUtf8() + "&pwd=" + fields.at(1).second.toUtf8();
        QElapsedTimer timer;
        timer.start();
        QTcpSocket login;
        login.connectToHost(QHostAddress::LocalHost, quint16(httpPort));
        QVERIFY(login.waitForConnected(5000));
        login.write("POST /VelmoraFine/user/judgeUserBycp HTTP/1.1\r\nHost: 127.0.0.1\r\nintruder: ios\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nsign: "
                    + RequestSigning::forPost(fields, WireSettings::privateKey())
                    + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QByteArray reply;
        while (login.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 15000) {
            if (login.waitForReadyRead(100))
                reply += login.readAll();
        }
        reply += login.readAll();
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(reply.startsWith("HTTP/1.1 200") && reply.contains("\"status\":1"), reply.left(300).constData());
        QVERIFY2(elapsed < memberWaitMs(2000), qPrintable(QString::number(elapsed)));
    }
};

QTEST_GUILESS_MAIN(TestIdleConnections)
#include "tst_idleconnections.moc"
