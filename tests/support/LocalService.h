#pragma once

#include "DemoData.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>

// The local service for end-to-end tests: starts the built qx-service
// ($QX_TEST_BINARY_DIR/service/qx-service) on a free loopback port with a
// database of fresh demo data in a temporary folder and the build's TLS
// certificates, and stops it on destruction. The service also ends by itself
// when this process ends, however it ends.
//
// Once started it points the client at itself: QX_SERVICE_ROOT and
// QX_CA_CERTIFICATE are set in this process's environment and
// QXConfig::installTrustedCertificate() adds the service's CA to the default TLS
// configuration (verification stays on). Both variables get their earlier
// values back on stop().
//
//     LocalService service;
//     QVERIFY2(service.start(), qPrintable(service.errorString()));
//     service.scriptReply("order/gainOrder", {{"status", 2}, {"msg", "请重新登录"}});
class LocalService
{
public:
    struct Options
    {
        bool tls = true;
        // Set QX_SERVICE_ROOT / QX_CA_CERTIFICATE / QX_PUSH_URL and install the CA. Off only
        // for tests of the trust itself.
        bool configureClient = true;
        // Refuse (HTTP 400) a request whose field names are not its route's,
        // so every test that sends through the service checks the wire.
        bool strictFields = true;
        // The service's soft limit of open files at its start (0: this process's).
        int openFileSoftLimit = 0;
    };

    LocalService();
    explicit LocalService(const Options &options);
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // Starts the service and waits (up to 20 s) for its "listening" line.
    bool start();
    // Stops the service and starts it again on the same ports and data.
    bool restart();
    void stop();
    bool isRunning() const;
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    QString errorString() const { return m_error; }

    int port() const { return m_port; }
    QString rootUrl() const { return m_rootUrl; } // ".../VelmoraFine/"
    QString serverRoot() const;                   // the root without "VelmoraFine/"
    QString databasePath() const { return m_databasePath; }
    QString uploadsDir() const { return m_uploadsDir; }
    QString caCertificatePath() const;
    // The push channels ("wss://127.0.0.1:<port>/push"); QX_PUSH_URL while running.
    QString pushUrl() const { return m_pushUrl; }

    // The development endpoint: a payload delivered as it is ({"alias" or
    // "tag", "payload"}), or a message the service creates for the member with
    // that phone number and pushes like any other.
    bool devPush(const QJsonObject &body);
    bool createMessage(const QString &phone, int type, qint64 taskId, const QString &content);

    // Reads the running service's database behind its back: the first column
    // of the first row, or an invalid value when there is none.
    QVariant query(const QString &sql, const QVariantList &values = {}) const;
    // Changes one of the service's rule settings (table "settings") behind
    // its back; the service reads them on every request.
    bool setSetting(const QString &name, qint64 value);

    // Scripted replies: the next `times` requests to `path` (relative to the
    // service root, without the query; -1: until cleared) get this reply after
    // the signature check, instead of the real one; this works for paths the
    // service does not serve (yet) as well. A delay lets tests reach the
    // client's time-out.
    bool scriptReply(const QString &path, const QJsonObject &envelope, int httpStatus = 200, int times = -1,
                     int delayMs = 0);
    bool scriptRawReply(const QString &path, int httpStatus, const QByteArray &body,
                        const QByteArray &contentType = "text/plain", int times = -1, int delayMs = 0);
    bool clearScriptedReplies();
    // A reply held in the service: the next request to `path` waits there,
    // its answer `envelope` (with `httpStatus`), until releaseHeld() (at most
    // 30 s, or until the scripted replies are cleared); a reply scripted for
    // the path before the request came replaces it. heldCount() says how
    // many wait now (-1 when the service cannot say).
    bool holdReply(const QString &path, const QJsonObject &envelope, int httpStatus = 200);
    int heldCount(const QString &path);
    bool releaseHeld(const QString &path);

    // The requests the service received, oldest first, as they came over the
    // wire: {"method", "target" (the address after the root, as sent, escapes
    // and query included), "fields" and "files" (a POST's form field and file
    // part names), "headers" (which of "token" and "proof" it carried)}.
    // `clear` forgets them afterwards.
    QJsonArray seenRequests(bool clear = false);

    // The text-message code waiting for the number, read from the service's
    // development endpoint as the demo reads it; empty when there is none.
    QString pendingSmsCode(const QString &phone);

    // The members of the demo data: phone number, login and second-level
    // passwords as typed, state.
    static QList<DemoData::Member> demoMembers() { return DemoData::members(); }

    // Where the binary and the certificates are found.
    static QString binaryPath();
    static QString certificateDir();

private:
    bool control(const QString &action, const QJsonObject &body);
    // A request to the service's own address, trusting its CA alone.
    QNetworkRequest serviceRequest(const QUrl &url) const;
    // POSTs JSON to a path under the server root; false (and errorString) when it fails.
    bool postJson(const QString &serverPath, const QJsonObject &body, bool withControlToken,
                  QByteArray *replyBody = nullptr);
    void restoreEnvironment();
    void stopProcess();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_controlToken;
    QString m_error;
    QString m_rootUrl;
    QString m_databasePath;
    QString m_uploadsDir;
    int m_port = 0;
    int m_pushPort = 0;
    QString m_pushUrl;
    QPair<int, int> m_restartPorts{0, 0};
    bool m_environmentSet = false;
    QByteArray m_savedRoot, m_savedCa;
    bool m_hadRoot = false, m_hadCa = false;
    QByteArray m_savedPush;
    bool m_hadPush = false;
};
