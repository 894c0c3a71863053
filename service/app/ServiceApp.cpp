#include "ServiceApp.h"

#include "ArticleRequests.h"
#include "DemoData.h"
#include "FinanceRequests.h"
#include "MemberGuard.h"
#include "MessageRequests.h"
#include "OrderListRequests.h"
#include "OrderRequests.h"
#include "PaymentRequests.h"
#include "RequestFields.h"
#include "RequestSignature.h"
#include "RouteFields.h"
#include "Sql.h"
#include "StockRequests.h"
#include "TeamRequests.h"
#include "UserRequests.h"
#include "WalletRequests.h"
// Profile changes.
#include "CheckInRequests.h"
#include "InviteRequests.h"
#include "ProfileRequests.h"

#include "FirstLoginRequests.h"
#include "PasswordRequests.h"
#include "SmsRequests.h"

#include "ShopRequests.h"

#include <QDebug>

#include <chrono>
#include <thread>

#include <sched.h>

namespace {
// The cores this process may run on (it may be pinned to fewer than the machine has).
size_t cores()
{
    size_t count = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        count = size_t(CPU_COUNT(&set));
    return count;
}

// Requests at work at once: one per core, and half as many again, so a core
// is not left idle while a finished request hands its slot to the next.
size_t workSlots()
{
    return cores() + (cores() + 1) / 2;
}

// Uploads at work at once, apart from the other requests: decoding a picture
// takes up to its budget of a core, and however many arrive they leave every
// other request its slots and half the cores.
size_t uploadSlots()
{
    return std::max<size_t>(1, cores() / 2);
}
} // namespace

ServiceApp::ServiceApp(const QString &databasePath, const QString &uploadsDir, const QString &privateKey)
    : m_database(databasePath)
    , m_uploads(uploadsDir)
    , m_privateKey(privateKey)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_gate(workSlots())
    , m_uploadGate(uploadSlots())
{
    UserRequests::registerRoutes(m_router);
    OrderRequests::registerRoutes(m_router);
    WalletRequests::registerRoutes(m_router);
    MessageRequests::registerRoutes(m_router);
    TeamRequests::registerRoutes(m_router);
    ArticleRequests::registerRoutes(m_router);
    PaymentRequests::registerRoutes(m_router);
    FinanceRequests::registerRoutes(m_router);
    StockRequests::registerRoutes(m_router);
    OrderListRequests::registerRoutes(m_router);

    SmsRequests::registerRoutes(m_router);
    PasswordRequests::registerRoutes(m_router);
    FirstLoginRequests::registerRoutes(m_router);
    // Profile changes.
    ProfileRequests::registerRoutes(m_router);
    // Sign-in, the team and invitations.
    CheckInRequests::registerRoutes(m_router);
    InviteRequests::registerRoutes(m_router);

    ShopRequests::registerRoutes(m_router);
}

bool ServiceApp::open(QString *error)
{
    if (!m_database.open(error))
        return false;
    // A file without members gets the demo data, here and nowhere else.
    try {
        QSqlDatabase db = m_database.connection();
        if (Sql::value(db, QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() == 0)
            DemoData::seed(m_database, m_uploads, now());
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

ServiceReply ServiceApp::handle(ServiceRequest request)
{
    ServiceReply reply = answer(request);
    // A reply held back on purpose (a failed login, a scripted delay) waits
    // here, holding no work slot.
    if (reply.holdMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.holdMs));
    return reply;
}

ServiceReply ServiceApp::answer(ServiceRequest &request)
{
    const QString malformed = request.method == QLatin1String("GET") ? RequestFields::readSignedAddress(request)
                                                                     : RequestFields::checkNames(request.fields);
    const ServiceRouter::Route *route = m_router.find(request.method, request.path);
    if (!route || route->access == ServiceRouter::Access::Signed) {
        if (request.intruder != "ios")
            return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("非法请求"), QJsonValue(), {}, 403);
        if (!RequestSignature::matches(request, m_privateKey))
            return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("签名错误"), QJsonValue(), {}, 403);
    }
    if (!malformed.isEmpty())
        return ServiceReply::badRequest(malformed);
    if (m_strictFields && route) {
        if (const QString why = RouteFields::mismatch(request); !why.isEmpty()) {
            // The path is the client's text: no control characters in the log.
            QString path = request.path.left(200);
            for (QChar &c : path) {
                if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                    c = QLatin1Char('?');
            }
            qWarning("refused %s %s: %s", qPrintable(request.method), qPrintable(path), qPrintable(why));
            return ServiceReply::badRequest(QStringLiteral("字段不符：") + why);
        }
    }

    if (auto scripted = m_overrides.take(request.path)) {
        // Before any work: the wait holds no work slot.
        if (scripted->held)
            m_overrides.holdUntilReleased(request.path);
        ServiceReply reply = scripted->reply;
        reply.holdMs = scripted->delayMs;
        return reply;
    }

    if (!route) {
        if (m_router.knowsPath(request.path))
            return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("请求方式错误"), QJsonValue(), {}, 405);
        return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("请求不存在"), QJsonValue(), {}, 404);
    }

    RequestContext context{request, m_database, m_database.connection(), m_uploads, now(), 0, m_push};
    if (!context.db.isOpen())
        return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("服务器繁忙，请稍后再试"), QJsonValue(), {},
                                      503);
    return work(*route, context);
}

ServiceReply ServiceApp::work(const ServiceRouter::Route &route, RequestContext &context)
{
    WorkGate::Pass pass(context.request.files.isEmpty() ? m_gate : m_uploadGate);
    try {
        if (auto refusal = MemberGuard::admit(context, route.who))
            return *refusal;
        return route.handler(context);
    } catch (const std::exception &e) {
        // The transaction has rolled back; the member may simply try again.
        qWarning("request %s %s failed: %s", qPrintable(context.request.method), qPrintable(context.request.path),
                 e.what());
        return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("服务器繁忙，请稍后再试"), QJsonValue(), {},
                                      500);
    }
}

bool ServiceApp::hasSession(const QByteArray &token)
{
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        return false;
    try {
        return MemberGuard::sessionMember(db, token) != 0;
    } catch (const std::exception &) {
        return false;
    }
}

QString ServiceApp::pendingSmsCode(const QString &phone)
{
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        return QString();
    try {
        return SmsRequests::pendingCode(db, phone, now().toSecsSinceEpoch());
    } catch (const std::exception &) {
        return QString();
    }
}
