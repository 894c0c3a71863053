/*
 * Serves a member's coupon and activation-code stock: one route pages through either coupon
 * records or activation codes, and one moves coupons or codes to another member found by phone
 * number. The read passes MemberGuard::requireMember before any query. The transfer needs the
 * session token, then the pay password, then a count of at least one, and only then opens a write.
 * Inside that write the receiver lookup, the member-number match and the Stock move run in order,
 * and the lambda answers either a refusal text or nothing.
 */
#include "StockRequests.h"

#include "FieldLimits.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"
#include "Stock.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The top of the pageSize range accepted in findUserShareTicket, so one page never asks the
// database for more than 100 rows.
constexpr qint64 kMaxStockPageSize = 100;
// The count range is symmetric, so a count such as -5 passes parsing and is then answered by the
// "at least 1" check in shareTickettoUser.
constexpr qint64 kMaxCount = 1000000;

// Scans the raw fields by name only, so a field sent with an empty value still counts as given.
bool hasField(const ServiceRequest &request, const QString &name)
{
    for (const auto &field : request.fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

// Newest first, with the id breaking ties in the same second, so the pages do not overlap or skip
// rows. The LEFT JOIN keeps records that have no counterpart member.
QJsonArray couponRecords(QSqlDatabase &db, qint64 userId, qint64 limit, qint64 offset)
{
    QSqlQuery query = Sql::exec(
        db,
        QStringLiteral("SELECT r.type, r.count, r.created_at, u.code, u.nickName, u.ownCode FROM coupon_records r "
                       "LEFT JOIN users u ON u.id = r.counterpart_id WHERE r.user_id = ? "
                       "ORDER BY r.created_at DESC, r.id DESC LIMIT ? OFFSET ?"),
        {userId, limit, offset});
    QJsonArray rows;
    while (query.next()) {
        QJsonObject row{
            {QStringLiteral("type"), query.value(0).toInt()},
            {QStringLiteral("count"), query.value(1).toLongLong()},
            {QStringLiteral("time"), ServiceTime::text(query.value(2).toLongLong())},
        };
        // Column 3 is u.code; null means the join found no counterpart, and then all three
        // counterpart fields are left out rather than sent empty.
        if (!query.value(3).isNull()) {
            row.insert(QStringLiteral("code"), query.value(3).toString());
            row.insert(QStringLiteral("nickName"), query.value(4).toString());
            row.insert(QStringLiteral("ownCode"), query.value(5).toString());
        }
        rows.append(row);
    }
    return rows;
}

// Paged and ordered like couponRecords; used_at stays null until a code is used, so only used
// codes carry useTime.
QJsonArray codeRows(QSqlDatabase &db, qint64 userId, qint64 limit, qint64 offset)
{
    QSqlQuery query =
        Sql::exec(db,
                  QStringLiteral("SELECT number, created_at, used_at, state FROM activation_codes WHERE user_id = ? "
                                 "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
                  {userId, limit, offset});
    QJsonArray rows;
    while (query.next()) {
        QJsonObject row{
            {QStringLiteral("number"), query.value(0).toString()},
            {QStringLiteral("createTime"), ServiceTime::text(query.value(1).toLongLong())},
            {QStringLiteral("state"), query.value(3).toInt()},
        };
        if (!query.value(2).isNull())
            row.insert(QStringLiteral("useTime"), ServiceTime::text(query.value(2).toLongLong()));
        rows.append(row);
    }
    return rows;
}
} // namespace

void StockRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("user/findUserShareTicket"), &StockRequests::findUserShareTicket);
    router.post(QStringLiteral("user/shareTickettoUser"), &StockRequests::shareTickettoUser);
}

ServiceReply StockRequests::findUserShareTicket(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 type = in.optionalInteger(QStringLiteral("type"), 0, 1, 0);
    const qint64 page = in.optionalInteger(QStringLiteral("currentPage"), 1, 1000000, 1);
    const qint64 pageSize = in.optionalInteger(QStringLiteral("pageSize"), 1, kMaxStockPageSize, 10);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;

    // For example, page 3 with pageSize 10 gives offset 20, the 21st to 30th rows.
    const qint64 offset = (page - 1) * pageSize;
    // Type 1 answers codes; any other value (only 0 passes the range) answers coupon records.
    if (type == 1) {
        return ServiceReply::ok(QJsonObject{
            {QStringLiteral("codeList"), codeRows(ctx.db, userId, pageSize, offset)},
            {QStringLiteral("count"), Stock::unusedCodes(ctx.db, userId)},
            {QStringLiteral("countSum"),
             Sql::value(ctx.db, QStringLiteral("SELECT COUNT(*) FROM activation_codes WHERE user_id = ?"), {userId})
                 .toLongLong()},
        });
    }
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("recordList"), couponRecords(ctx.db, userId, pageSize, offset)},
        {QStringLiteral("ticketCount"), Stock::coupons(ctx.db, userId)},
    });
}

ServiceReply StockRequests::shareTickettoUser(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const QString code = in.text(QStringLiteral("code"), 32);
    const qint64 count = in.integer(QStringLiteral("count"), -kMaxCount, kMaxCount);
    const qint64 type = in.optionalInteger(QStringLiteral("type"), 0, 1, 0);
    // ownCode is parsed and checked only when the field is present.
    const bool ownCodeGiven = hasField(ctx.request, QStringLiteral("ownCode"));
    const QString ownCode =
        ownCodeGiven ? in.typed(QStringLiteral("ownCode"), QStringLiteral("会员编号"), FieldLimits::memberNumber, true)
                     : QString();
    const QString token = in.text(QStringLiteral("token"), 64, true);
    const QString payPwd = in.text(QStringLiteral("payPwd"), 64);
    if (!in.ok())
        return in.refusal();
    // The session is checked before the pay password.
    if (auto refusal = MemberGuard::requireSession(ctx, userId, token))
        return *refusal;
    if (auto refusal = MemberGuard::requirePayPassword(ctx, userId, payPwd))
        return *refusal;

    const bool codes = type == 1;
    const QString kind = codes ? QStringLiteral("激活码") : QStringLiteral("提供券");
    // Checked before the write opens, so a zero or negative count costs no write.
    if (count < 1)
        return ServiceReply::refused(QStringLiteral("转出数量至少为1"));
    const qint64 now = ctx.nowSecs();
    // The lambda runs inside the write; returning nothing gives the reply "转出成功", and returning a
    // text refuses with it.
    return ctx.writeUnlessRefused(QStringLiteral("转出成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        QSqlQuery receiver = Sql::exec(db, QStringLiteral("SELECT id, ownCode FROM users WHERE code = ?"), {code});
        if (!receiver.next())
            return QStringLiteral("该手机号未注册");
        const qint64 receiverId = receiver.value(0).toLongLong();
        const QString receiverOwnCode = receiver.value(1).toString();
        // Releases the lookup before the Stock statements run in the same write.
        receiver.finish();
        if (receiverId == userId)
            return QStringLiteral("不能向自己转出") + kind;
        // Compared after trimming, so " QX100002 " matches QX100002, and a blank or
        // whitespace-only ownCode skips the check.
        if (ownCodeGiven && !ownCode.trimmed().isEmpty() && ownCode.trimmed() != receiverOwnCode)
            return QStringLiteral("会员编号与手机号不符");
        // A false answer from Stock is taken as stock too short for count.
        const bool moved = codes ? Stock::giveCodes(db, userId, receiverId, count)
                                 : Stock::giveCoupons(db, userId, receiverId, count, now);
        if (!moved)
            return QStringLiteral("您的") + kind + QStringLiteral("不足");
        return std::nullopt;
    });
}
