#include "QXNetworkingApi.h"

#include "QXConfig.h"
#include "RequestSigning.h"
#include "VLMUserManager.h"

#include "Clock.h"
#include "Dispatch.h"
#include "HttpTransport.h"
#include "NotificationCenter.h"
#include "ProgressHUD.h"
#include "Reachability.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const char kFailureText[] = "网络不给力哦";

int g_timeoutInterval = 10000;

// The text-message proof waiting for the request that spends it, and the
// session it was handed out in: a login or a logout since then drops it.
struct SmsProof
{
    QByteArray value;
    quint64 session = 0;
};
std::optional<SmsProof> g_smsProof;

// The requests a proven number is for; no other request carries the proof.
bool spendsSmsProof(const QString &path)
{
    const QStringView route = QStringView(path).left(path.indexOf(QLatin1Char('?')));
    return route == QLatin1String("team/ForgetPwd") || route == QLatin1String("user/register")
           || route == QLatin1String("user/UpdateUserPwd");
}

// The proof for a request to `path`: handed to the first request that spends
// it and then gone, whatever the service answers.
QByteArray takeSmsProof(const QString &path)
{
    if (g_smsProof && g_smsProof->session != VLMUserManager::sessionGeneration())
        g_smsProof.reset();
    if (!g_smsProof || !spendsSmsProof(path))
        return {};
    return std::exchange(g_smsProof, std::nullopt)->value;
}

QPointer<QXNetworkingApi> &sharedInstance()
{
    static QPointer<QXNetworkingApi> instance;
    return instance;
}

// Runs `work` on the thread that owns the shared client, so its manager, its
// bookkeeping and every callback stay on the main thread even when a request
// is started from elsewhere. A request whose owner is destroyed before it
// gets there is never started.
void onClientThread(std::function<void(QXNetworkingApi *)> work, QObject *owner = nullptr)
{
    QXNetworkingApi *api = QXNetworkingApi::sharedNetworking();
    if (!api)
        return;
    if (QThread::currentThread() == api->thread()) {
        work(api);
        return;
    }
    QMetaObject::invokeMethod(
        api,
        [api, work = std::move(work), hasOwner = owner != nullptr, guard = QPointer<QObject>(owner)] {
            if (!hasOwner || guard)
                work(api);
        },
        Qt::QueuedConnection);
}

bool acceptedContentType(const HttpExchange *exchange)
{
    const QString header = QString::fromLatin1(exchange->rawHeader("Content-Type"));
    const QString mediaType = header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    static const QStringList accepted = {QStringLiteral("application/json"), QStringLiteral("text/html"),
                                         QStringLiteral("text/json"), QStringLiteral("text/javascript")};
    return accepted.contains(mediaType);
}

// Quotes a form-data name or file name the way browsers do, so a quote or a
// line break in it cannot end the header early.
QByteArray quotedHeaderParameter(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

HttpRequest::Part filePart(const QByteArray &name, const QString &fileName, const QString &mimeType,
                           const QByteArray &data)
{
    HttpRequest::Part part;
    part.headers.append({"Content-Disposition", "form-data; name=" + quotedHeaderParameter(QString::fromLatin1(name))
                                                    + "; filename=" + quotedHeaderParameter(fileName)});
    part.headers.append({"Content-Type", mimeType.toUtf8()});
    part.body = data;
    return part;
}

} // namespace

struct QXNetworkingApi::Pending
{
    HttpExchange *exchange = nullptr;
    SuccessBlock success;
    FailureBlock failure;
    bool hasOwner = false;
    QPointer<QObject> owner;
    QMetaObject::Connection ownerConnection;
    qint64 dueMs = 0; // on the Clock
    bool oversize = false;

    // A request whose owner is gone says nothing any more.
    bool mayCallBack() const { return !hasOwner || !owner.isNull(); }
};

QXNetworkingApi::QXNetworkingApi(QObject *parent)
    : QObject(parent)
    , m_httpSession(HttpTransport::create(this))
{
}

QXNetworkingApi::~QXNetworkingApi()
{
    for (const std::shared_ptr<Pending> &pending : std::as_const(m_pending))
        QObject::disconnect(pending->ownerConnection);
}

QXNetworkingApi *QXNetworkingApi::sharedNetworking()
{
    QPointer<QXNetworkingApi> &instance = sharedInstance();
    if (instance.isNull()) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        // An extra configured CA is trusted beside the system store; the
        // default TLS configuration is what every request starts from.
        QXConfig::installTrustedCertificate();
        auto *api = new QXNetworkingApi;
        api->moveToThread(app->thread());
        api->setParent(app);
        instance = api;
    }
    return instance.data();
}

void QXNetworkingApi::setSmsProof(const QString &proof)
{
    onClientThread([value = proof.toLatin1()](QXNetworkingApi *) {
        if (value.isEmpty())
            g_smsProof.reset();
        else
            g_smsProof = SmsProof{value, VLMUserManager::sessionGeneration()};
    });
}

int QXNetworkingApi::timeoutInterval()
{
    return g_timeoutInterval;
}

void QXNetworkingApi::setTimeoutInterval(int msecs)
{
    g_timeoutInterval = msecs;
}

// ---------------------------------------------------------------- signing

QString QXNetworkingApi::sign(const QString &text)
{
    return QString::fromLatin1(RequestSigning::digest(text));
}

QString QXNetworkingApi::signatureWithString(const QString &path, const QString &privateKey)
{
    return QString::fromUtf8(RequestSigning::forGet(path, privateKey));
}

QString QXNetworkingApi::parameterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Decimal without exponent, shortest text that reads back the same.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
    }
}

QXNetworkingApi::Fields QXNetworkingApi::sortedFields(const QVariantMap &parameters)
{
    // QVariantMap keeps its keys in QString order: character codes, upper
    // case before lower case, a shorter name before its extensions.
    Fields fields;
    fields.reserve(parameters.size());
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        fields.append({it.key(), parameterText(it.value())});
    return fields;
}

QString QXNetworkingApi::signatureWithFields(const Fields &fields, const QString &privateKey)
{
    // With no fields at all this signs "&privateKey=<key>".
    return QString::fromLatin1(RequestSigning::forPost(fields, privateKey));
}

QString QXNetworkingApi::signatureWithPramaters(const QVariantMap &parameters, const QString &privateKey)
{
    return signatureWithFields(sortedFields(parameters), privateKey);
}

QString QXNetworkingApi::errorMsgFromeErrorMsg(const QString &platformDescription)
{
    Q_UNUSED(platformDescription);
    return QString::fromUtf8(kFailureText);
}

QString QXNetworkingApi::getMIMEType(const QString &filePath)
{
    return QMimeDatabase().mimeTypeForFile(filePath).name();
}

// --------------------------------------------------------------- addresses

QByteArray QXNetworkingApi::escapedPath(const QString &path)
{
    // Unreserved characters and the delimiters a query may hold stay; "+" is
    // escaped too, since a form-decoding service would read it as a space and
    // the raw value it signed would no longer match.
    return path.toUtf8().toPercentEncoding("/?&=:@!$'()*,;");
}

QByteArray QXNetworkingApi::encodedAddress(const QByteArray &escaped) const
{
    // The root is parsed once for as long as the setting stays the same.
    const QString root = QXConfig::serviceRoot();
    if (root != m_root) {
        m_root = root;
        m_encodedRoot = QUrl(root).toEncoded();
    }
    return m_encodedRoot + escaped;
}

HttpRequest QXNetworkingApi::requestFor(const QString &path, const QByteArray &address, const QString &signature,
                                        bool sendsSignature) const
{
    HttpRequest request;
    // The address is escaped already: parse it as it stands, so nothing is
    // decoded or escaped a second time on the way to the wire.
    request.url = QUrl::fromEncoded(address, QUrl::StrictMode);
    request.transferTimeoutMs = g_timeoutInterval;
    // A redirect elsewhere would carry the signature, the headers and the
    // member's id to a host that is not the service.
    request.redirects = HttpRequest::Redirects::SameOrigin;
    request.headers.append({QByteArrayLiteral("intruder"), QByteArrayLiteral("ios")});
    if (sendsSignature)
        request.headers.append({"sign", signature.toUtf8()});
    // While a member is logged in every request proves who it acts for; the
    // service accepts a member's requests only with that member's token.
    const QString token = VLMUserManager::defaultUserManager()->token();
    if (!token.isEmpty())
        request.headers.append({"token", token.toUtf8()});
    const QByteArray proof = takeSmsProof(path);
    if (!proof.isEmpty())
        request.headers.append({"proof", proof});
    return request;
}

HttpRequest QXNetworkingApi::signedRequest(const QString &path, const Fields &fields) const
{
    // Signed from the very field texts the caller sends.
    return requestFor(path, encodedAddress(escapedPath(path)), signatureWithFields(fields, QXConfig::privateKey()),
                      true);
}

QString QXNetworkingApi::multipartTimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
}

void QXNetworkingApi::appendFieldParts(HttpRequest &request, const Fields &fields)
{
    request.method = "POST";
    request.multipart = true;
    for (const auto &[name, value] : fields) {
        HttpRequest::Part part;
        part.headers.append({"Content-Disposition", "form-data; name=" + quotedHeaderParameter(name)});
        part.body = value.toUtf8();
        request.parts.append(part);
    }
}

// ---------------------------------------------------------------- requests

void QXNetworkingApi::GET(const QString &path, SuccessBlock success, FailureBlock failure, QObject *owner)
{
    onClientThread(
        [=](QXNetworkingApi *api) {
            const QString signature = signatureWithString(path, QXConfig::privateKey());
            const HttpRequest request = api->requestFor(path, api->encodedAddress(escapedPath(path)), signature, true);
            api->start(request, success, failure, owner);
        },
        owner);
}

void QXNetworkingApi::POST(const QString &path, const QVariantMap &parameters, SuccessBlock success,
                           FailureBlock failure, QObject *owner)
{
    onClientThread(
        [=](QXNetworkingApi *api) {
            const Fields fields = sortedFields(parameters);
            HttpRequest request = api->signedRequest(path, fields);
            request.method = "POST";
            request.headers.append(
                {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
            for (const auto &[name, value] : fields) {
                if (!request.body.isEmpty())
                    request.body += '&';
                request.body += name.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
            }
            api->start(request, success, failure, owner);
        },
        owner);
}

void QXNetworkingApi::uploadWithPOST(const QString &path, const QVariantMap &parameters, const QByteArray &data,
                                     FinishedBlock finished, ErrorBlock error, QObject *owner)
{
    onClientThread(
        [=](QXNetworkingApi *api) {
            const Fields fields = sortedFields(parameters);
            HttpRequest request = api->signedRequest(path, fields);
            appendFieldParts(request, fields);
            // Callers hand JPEG bytes; the service expects them named and typed as PNG.
            request.parts.append(
                filePart("image", multipartTimeStamp() + QStringLiteral(".png"), QStringLiteral("image/png"), data));
            api->start(
                request,
                [finished](QNetworkReply *, const QJsonObject &object) {
                    if (finished)
                        finished(object);
                },
                [error](QNetworkReply *, const QString &message) {
                    if (error)
                        error(message);
                },
                owner, kUploadDeadlineMs);
        },
        owner);
}

void QXNetworkingApi::uploadWithPOST(const QString &path, const QVariantMap &parameters, const QByteArray &data,
                                     const QString &filePath, SuccessBlock success, FailureBlock failure,
                                     QObject *owner)
{
    onClientThread(
        [=](QXNetworkingApi *api) {
            // Unsigned: it carries no "sign" header rather than another request's.
            HttpRequest request = api->requestFor(path, api->encodedAddress(escapedPath(path)), QString(), false);
            appendFieldParts(request, sortedFields(parameters));
            request.parts.append(
                filePart("file", multipartTimeStamp() + QFileInfo(filePath).fileName(), getMIMEType(filePath), data));
            api->start(request, success, failure, owner, kUploadDeadlineMs);
        },
        owner);
}

void QXNetworkingApi::uploadWithPOST(const QString &path, const QVariantMap &parameters, const QList<QByteArray> &datas,
                                     const QString &fileName, SuccessBlock success, FailureBlock failure,
                                     QObject *owner)
{
    Q_UNUSED(fileName);
    onClientThread(
        [=](QXNetworkingApi *api) {
            // The path goes unescaped behind the root; QUrl only escapes what may
            // not stand in an address at all.
            const QByteArray address = QUrl(QXConfig::serviceRoot() + path, QUrl::TolerantMode).toEncoded();
            HttpRequest request = api->requestFor(path, address, QString(), false);
            appendFieldParts(request, sortedFields(parameters));
            const QString stamp = multipartTimeStamp();
            for (qsizetype i = 0; i < datas.size(); ++i) {
                request.parts.append(filePart("image", stamp + QString::number(i) + QStringLiteral(".png"),
                                              QStringLiteral("image/png"), datas.at(i)));
            }
            api->start(request, success, failure, owner, kUploadDeadlineMs);
        },
        owner);
}

// -------------------------------------------------------- reply hand-back

void QXNetworkingApi::start(const HttpRequest &request, SuccessBlock success, FailureBlock failure, QObject *owner,
                            int deadlineMs)
{
    if (!m_httpSession) {
        // No network module: the request fails as an unreachable service's
        // would, from the event loop, and not once its owner is gone.
        QMetaObject::invokeMethod(
            this,
            [failure = std::move(failure), hasOwner = owner != nullptr, guard = QPointer<QObject>(owner)] {
                if (failure && (!hasOwner || guard))
                    failure(nullptr, QString::fromUtf8(kFailureText));
            },
            Qt::QueuedConnection);
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->success = std::move(success);
    pending->failure = std::move(failure);
    pending->hasOwner = owner != nullptr;
    pending->owner = owner;

    HttpExchange::Events events;
    events.finished = [this](HttpExchange *exchange) { replyFinished(exchange); };
    events.metaDataChanged = [this](HttpExchange *exchange) {
        const qint64 length = exchange->contentLength();
        if (length >= 0)
            refuseOversize(exchange, length);
    };
    // The transfer time-out restarts with every byte; the deadline does not.
    events.progress = [this](HttpExchange *exchange, qint64 received) { refuseOversize(exchange, received); };
    HttpExchange *exchange = m_httpSession->send(request, std::move(events));
    pending->exchange = exchange;
    if (owner) {
        pending->ownerConnection =
            connect(owner, &QObject::destroyed, this, [this, exchange] { ownerDestroyed(exchange); });
    }
    m_pending.insert(exchange, pending);

    pending->dueMs = Clock::nowMSecs() + deadlineMs;
    scheduleDeadlineCheck(pending->dueMs);
}

void QXNetworkingApi::scheduleDeadlineCheck(qint64 dueMs)
{
    // One check at the earliest deadline serves every request: a timer per
    // request would cost more than the rest of the client's work together.
    if (m_nextDeadlineCheckMs != 0 && m_nextDeadlineCheckMs <= dueMs)
        return;
    m_nextDeadlineCheckMs = dueMs;
    Dispatch::after(int(std::max<qint64>(0, dueMs - Clock::nowMSecs())), this, [this, dueMs] {
        if (m_nextDeadlineCheckMs == dueMs)
            m_nextDeadlineCheckMs = 0;
        checkDeadlines();
    });
}

void QXNetworkingApi::checkDeadlines()
{
    const qint64 now = Clock::nowMSecs();
    qint64 next = 0;
    QList<HttpExchange *> expired;
    for (const std::shared_ptr<Pending> &pending : std::as_const(m_pending)) {
        if (pending->dueMs <= now)
            expired << pending->exchange;
        else if (next == 0 || pending->dueMs < next)
            next = pending->dueMs;
    }
    for (HttpExchange *exchange : std::as_const(expired)) {
        // An earlier abort's failure may have ended this one's owner, and it.
        if (m_pending.contains(exchange) && exchange->isRunning())
            exchange->abort(); // reported through finished, as a failure
    }
    if (next != 0)
        scheduleDeadlineCheck(next);
}

void QXNetworkingApi::refuseOversize(HttpExchange *exchange, qint64 announcedOrReceived)
{
    if (announcedOrReceived <= kMaxReplyBytes)
        return;
    // Marked first: the whole body may already be in, with finished on its way.
    if (const std::shared_ptr<Pending> pending = m_pending.value(exchange))
        pending->oversize = true;
    if (exchange->isRunning())
        exchange->abort(); // reported through finished, as a failure
}

std::shared_ptr<QXNetworkingApi::Pending> QXNetworkingApi::takePending(HttpExchange *exchange)
{
    std::shared_ptr<Pending> pending = m_pending.take(exchange);
    if (pending) {
        QObject::disconnect(pending->ownerConnection);
        exchange->clearEvents();
    }
    return pending;
}

void QXNetworkingApi::replyFinished(HttpExchange *exchange)
{
    const std::shared_ptr<Pending> pending = takePending(exchange);
    if (!pending)
        return;

    QJsonObject object;
    bool ok = exchange->succeeded() && !pending->oversize;
    if (ok) {
        const int status = exchange->statusCode();
        ok = status >= 200 && status <= 299 && acceptedContentType(exchange);
    }
    if (ok) {
        // Callers read keys of an object; any other JSON is as unusable as none.
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(exchange->readAll(), &parseError);
        ok = parseError.error == QJsonParseError::NoError && document.isObject();
        if (ok)
            object = document.object();
    }

    if (pending->mayCallBack()) {
        if (ok) {
            if (pending->success)
                pending->success(exchange->reply(), object);
        } else if (pending->failure) {
            pending->failure(exchange->reply(), errorMsgFromeErrorMsg(exchange->errorString()));
        }
    }
    exchange->deleteLater();
}

void QXNetworkingApi::ownerDestroyed(HttpExchange *exchange)
{
    if (!takePending(exchange))
        return;
    exchange->abort();
    exchange->deleteLater();
}

void QXNetworkingApi::cancelMatching(QObject *owner, bool all)
{
    const QList<std::shared_ptr<Pending>> running = m_pending.values();
    for (const std::shared_ptr<Pending> &candidate : running) {
        if (!all && (!candidate->hasOwner || candidate->owner.data() != owner))
            continue;
        HttpExchange *exchange = candidate->exchange;
        const std::shared_ptr<Pending> pending = takePending(exchange);
        if (!pending)
            continue;
        // abort() reports synchronously; the failure is handed over from the
        // event loop instead, so the caller of cancel() never re-enters itself.
        exchange->abort();
        QMetaObject::invokeMethod(
            this,
            [pending, exchange] {
                if (pending->mayCallBack() && pending->failure)
                    pending->failure(exchange->reply(), errorMsgFromeErrorMsg(exchange->errorString()));
                exchange->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

void QXNetworkingApi::cancel()
{
    onClientThread([](QXNetworkingApi *api) { api->cancelMatching(nullptr, true); });
}

void QXNetworkingApi::cancel(QObject *owner)
{
    if (!owner)
        return;
    onClientThread([owner](QXNetworkingApi *api) { api->cancelMatching(owner, false); });
}

void QXNetworkingApi::reportReachability(Reachability::Status status, const std::function<void(bool)> &beforePost)
{
    const bool reachable = Reachability::isReachable(status);
    if (!reachable)
        ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力哦~"));
    if (beforePost)
        beforePost(reachable);
    NotificationCenter::defaultCenter()->post(QStringLiteral("kQXNetworkReachabilityStatusNotification"),
                                              QVariant(reachable));
}

void QXNetworkingApi::newWorkReachableWithCallBack(std::function<void(bool reachable)> callBack)
{
    QXNetworkingApi *api = sharedNetworking();
    auto *monitor = new QObject(api);
    Reachability::shared()->startMonitoring(monitor, [api, callBack](Reachability::Status status) {
        reportReachability(status, [api, &callBack](bool reachable) {
            if (callBack)
                callBack(reachable);
            api->m_newWorkReachable = reachable;
        });
    });
}

bool QXNetworkingApi::isNewWorkReachable()
{
    // One monitor serves every later call: a new one per call would pile up
    // monitors that all report the same change.
    if (!m_getterMonitor) {
        m_getterMonitor = new QObject(this);
        Reachability::shared()->startMonitoring(m_getterMonitor,
                                                [](Reachability::Status status) { reportReachability(status, {}); });
    }
    return m_newWorkReachable;
}
