#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "Reachability.h"

#include <functional>
#include <memory>

class HttpExchange;
class HttpTransport;
struct HttpRequest;
class QNetworkReply;

// The one client of the service. Every request is signed, sent through one
// shared transport of the network module and answered on the main thread: the decoded
// JSON object goes to the success callback untouched, any failure reaches the
// failure callback as the single text "网络不给力哦", exactly once.
//
// Each request carries its own "sign" and "intruder" headers, so requests in
// flight never see each other's signature, and, while a member is logged in,
// the member's session token in the header "token". The proof the service
// handed back for a checked text-message code goes in the header "proof" with
// the one request that spends it (see setSmsProof).
//
// `owner` (optional) ties a request to an object: cancel(owner) cancels only
// its requests, and once the owner is destroyed its requests are aborted and
// none of their callbacks is called.
class QXNetworkingApi : public QObject
{
    Q_OBJECT
public:
    // `task` is valid only while the callback runs.
    using SuccessBlock = std::function<void(QNetworkReply *task, const QJsonObject &reply)>;
    using FailureBlock = std::function<void(QNetworkReply *task, const QString &message)>;
    using FinishedBlock = std::function<void(const QJsonObject &reply)>;
    using ErrorBlock = std::function<void(const QString &message)>;

    static QXNetworkingApi *sharedNetworking();

    // Signed GET of the service root plus `path`, whose query the caller has
    // already filled with raw (unescaped) values.
    static void GET(const QString &path, SuccessBlock success, FailureBlock failure, QObject *owner = nullptr);
    // Signed POST with the parameters form-URL-encoded in the body.
    static void POST(const QString &path, const QVariantMap &parameters, SuccessBlock success, FailureBlock failure,
                     QObject *owner = nullptr);
    // Signed multipart POST: the parameters, then the image in the part "image".
    static void uploadWithPOST(const QString &path, const QVariantMap &parameters, const QByteArray &data,
                               FinishedBlock finished, ErrorBlock error, QObject *owner = nullptr);
    // Unsigned multipart POST with the data in the part "file", typed after `filePath`.
    static void uploadWithPOST(const QString &path, const QVariantMap &parameters, const QByteArray &data,
                               const QString &filePath, SuccessBlock success, FailureBlock failure,
                               QObject *owner = nullptr);
    // Unsigned multipart POST with one "image" part per item; `fileName` is not used.
    static void uploadWithPOST(const QString &path, const QVariantMap &parameters, const QList<QByteArray> &datas,
                               const QString &fileName, SuccessBlock success, FailureBlock failure,
                               QObject *owner = nullptr);

    // Cancels every running request; each then fails with "网络不给力哦",
    // delivered from the event loop after this call has returned.
    static void cancel();
    // The same for the requests started with `owner` only (none for nullptr).
    static void cancel(QObject *owner);

    static QString signatureWithString(const QString &path, const QString &privateKey);
    static QString signatureWithPramaters(const QVariantMap &parameters, const QString &privateKey);
    static QString sign(const QString &text);
    static QString errorMsgFromeErrorMsg(const QString &platformDescription);
    static QString getMIMEType(const QString &filePath);

    // The text form in which a parameter value is both signed and sent:
    // numbers in decimal, booleans as 1/0, texts unchanged.
    static QString parameterText(const QVariant &value);
    // The path percent-escaped for the address (UTF-8; "/", "?", "&", "=" and
    // the other query delimiters stay, "%" and "+" are escaped).
    static QByteArray escapedPath(const QString &path);

    // What "sms/commitCode" handed this client when it proved a number: the
    // service lets only the client that proved the number spend it. It goes
    // in the header "proof" with the next request that spends a proof (a found
    // password, a registration, a change of password) and with no other, and
    // is gone once that request is sent, however the service answers. A login
    // or a logout before then drops it, as does an empty text.
    static void setSmsProof(const QString &proof);

    // Per-request time-out in milliseconds (10 000) without any progress. Tests shorten it.
    static int timeoutInterval();
    static void setTimeoutInterval(int msecs);
    // However steadily a reply trickles in, a request ends in failure after this
    // long (on the application's Clock): 60 s, an image upload 5 minutes.
    static constexpr int kRequestDeadlineMs = 60 * 1000;
    static constexpr int kUploadDeadlineMs = 5 * 60 * 1000;
    // A reply body bigger than this is refused as it arrives, never held whole.
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

    // The client's own reachability watch (screens ask the application
    // delegate instead). Each call starts a monitor whose reports set
    // `newWorkReachable`, post "kQXNetworkReachabilityStatusNotification" with
    // the value and call `callBack`; offline reports show "网络不给力哦~".
    static void newWorkReachableWithCallBack(std::function<void(bool reachable)> callBack);
    // Answers at once (yes until a monitor has reported otherwise) and starts
    // a monitor of its own on first use, whose reports post and show the
    // overlay like the one above but leave the flag alone.
    bool isNewWorkReachable();

    ~QXNetworkingApi() override;

private:
    struct Pending;
    using Fields = QList<QPair<QString, QString>>;

    explicit QXNetworkingApi(QObject *parent = nullptr);

    static void reportReachability(Reachability::Status status, const std::function<void(bool)> &beforePost);

    bool m_newWorkReachable = true;
    QObject *m_getterMonitor = nullptr;

    static Fields sortedFields(const QVariantMap &parameters);
    static QString signatureWithFields(const Fields &fields, const QString &privateKey);
    static QString multipartTimeStamp();

    HttpRequest requestFor(const QString &path, const QByteArray &encodedAddress, const QString &signature,
                           bool sendsSignature) const;
    QByteArray encodedAddress(const QByteArray &escapedPath) const;
    HttpRequest signedRequest(const QString &path, const Fields &fields) const;
    static void appendFieldParts(HttpRequest &request, const Fields &fields);

    // Sends the request; without a transport (the network module cannot be
    // loaded) it fails like any request the network refuses.
    void start(const HttpRequest &request, SuccessBlock success, FailureBlock failure, QObject *owner,
               int deadlineMs = kRequestDeadlineMs);
    void refuseOversize(HttpExchange *exchange, qint64 announcedOrReceived);
    void scheduleDeadlineCheck(qint64 dueMs);
    void checkDeadlines();
    void replyFinished(HttpExchange *exchange);
    void ownerDestroyed(HttpExchange *exchange);
    void cancelMatching(QObject *owner, bool all);
    std::shared_ptr<Pending> takePending(HttpExchange *exchange);

    HttpTransport *m_httpSession = nullptr;
    qint64 m_nextDeadlineCheckMs = 0;
    mutable QString m_root;
    mutable QByteArray m_encodedRoot;
    QHash<HttpExchange *, std::shared_ptr<Pending>> m_pending;
};
