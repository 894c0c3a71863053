/*
 * Serves the finance tab from the bills and wallets tables. financePage adds up the current
 * month's bills by type and source through sumSince, then joins those sums with the wallet's
 * balances and the stock counts. selectBill and findBillByUserId both go through bills, which
 * filters on payStyle and orders newest first, and billRow turns each row into the client's JSON.
 * billDetail reads one bill by id once the route's guard has admitted the caller.
 */
#include "FinanceRequests.h"

#include "Ledger.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"
#include "Stock.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// Caps pageSize in findBillByUserId, so the largest offset, (1000000 - 1) * 100, stays far inside
// qint64.
constexpr qint64 kMaxFinancePageSize = 100;
// The filtered list comes whole, newest first, up to this many bills.
constexpr qint64 kMaxListedBills = 1000;
// The bill filter's value for every balance.
constexpr qint64 kAllBills = 4;

QJsonObject billRow(const QSqlQuery &row)
{
    // Columns 0 to 6 must come in this order. Both bills and billDetail select them this way, and
    // billDetail reads its extra billNo as column 7.
    return {
        {QStringLiteral("billId"), row.value(0).toLongLong()},
        {QStringLiteral("type"), row.value(1).toInt()},
        {QStringLiteral("payStyle"), row.value(2).toInt()},
        {QStringLiteral("symbol"), row.value(3).toInt()},
        {QStringLiteral("money"), row.value(4).toLongLong()},
        {QStringLiteral("state"), row.value(5).toInt()},
        {QStringLiteral("time"), ServiceTime::text(row.value(6).toLongLong())},
    };
}

qint64 sumSince(QSqlDatabase &db, qint64 userId, Ledger::Type type, Ledger::Source source, qint64 since)
{
    // COALESCE turns a month with no matching bills into 0 instead of NULL.
    return Sql::value(db,
                      QStringLiteral("SELECT COALESCE(SUM(money), 0) FROM bills "
                                     "WHERE user_id = ? AND type = ? AND payStyle = ? AND created_at >= ?"),
                      {userId, int(type), int(source), since})
        .toLongLong();
}
} // namespace

void FinanceRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("Wallet/financePage"), &FinanceRequests::financePage);
    router.post(QStringLiteral("bill/selectBill"), &FinanceRequests::selectBill);
    router.post(QStringLiteral("user/findBillByUserId"), &FinanceRequests::findBillByUserId);
    // Only the bill's own member may read it.
    router.get(
        QStringLiteral("bill/billDetail"), &FinanceRequests::billDetail,
        MemberGuard::partyTo(QStringLiteral("billId"), QStringLiteral("SELECT user_id FROM bills WHERE id = ?")));
}

ServiceReply FinanceRequests::financePage(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    // The month's start comes from the request's clock, so all four sums share the same boundary.
    const qint64 monthStart = ServiceTime::monthStart(ctx.now);
    QSqlQuery wallet =
        Sql::exec(ctx.db, QStringLiteral("SELECT balance, interest, bonus FROM wallets WHERE user_id = ?"), {userId});
    // For a member without a wallet row the query sits on no row, and the three balances then read
    // as 0.
    wallet.next();
    return ServiceReply::ok(QJsonObject{
        // Help obtained and help provided since the month began.
        {QStringLiteral("obtainSum"), sumSince(ctx.db, userId, Ledger::GetHelp, Ledger::Principal, monthStart)
                                          + sumSince(ctx.db, userId, Ledger::GetHelp, Ledger::Interest, monthStart)
                                          + sumSince(ctx.db, userId, Ledger::GetHelp, Ledger::Bonus, monthStart)},
        {QStringLiteral("provideSum"), sumSince(ctx.db, userId, Ledger::ProvideHelp, Ledger::Principal, monthStart)},
        {QStringLiteral("wallet"),
         QJsonObject{
             {QStringLiteral("balance"), wallet.value(0).toLongLong()},
             {QStringLiteral("interest"), wallet.value(1).toLongLong()},
             {QStringLiteral("bonus"), wallet.value(2).toLongLong()},
             {QStringLiteral("ticketCount"), Stock::coupons(ctx.db, userId)},
         }},
        {QStringLiteral("codeSum"), Stock::unusedCodes(ctx.db, userId)},
    });
}

ServiceReply FinanceRequests::selectBill(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 billType = in.integer(QStringLiteral("billType"), 0, kAllBills);
    const qint64 payStyle = in.integer(QStringLiteral("payStyle"), 0, kAllBills);
    if (!in.ok())
        return in.refusal();
    // Both fields must name the same balance. That single value then becomes the payStyle filter.
    if (billType != payStyle)
        return ServiceReply::badRequest(QStringLiteral("billType 与 payStyle 不一致"));
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;
    // Always the first slice, with up to kMaxListedBills bills and offset 0.
    return ServiceReply::ok(bills(ctx, userId, billType, kMaxListedBills, 0));
}

ServiceReply FinanceRequests::findBillByUserId(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 page = in.integer(QStringLiteral("currentPage"), 1, 1000000);
    const qint64 pageSize = in.integer(QStringLiteral("pageSize"), 1, kMaxFinancePageSize);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;
    // Pages count from 1: page 3 with pageSize 20 skips the 40 newest bills.
    return ServiceReply::ok(bills(ctx, userId, kAllBills, pageSize, (page - 1) * pageSize));
}

QJsonArray FinanceRequests::bills(RequestContext &ctx, qint64 userId, qint64 filter, qint64 limit, qint64 offset)
{
    // The first bound value is true only for kAllBills, which makes the OR pass every row. For a
    // filter of 2 it is false, and only bills with payStyle 2 pass.
    QSqlQuery query = Sql::exec(
        ctx.db,
        QStringLiteral("SELECT id, type, payStyle, symbol, money, state, created_at FROM bills "
                       "WHERE user_id = ? AND (? OR payStyle = ?) ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
        {userId, filter == kAllBills, filter, limit, offset});
    QJsonArray rows;
    while (query.next())
        rows.append(billRow(query));
    return rows;
}

ServiceReply FinanceRequests::billDetail(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 billId = in.id(QStringLiteral("billId"));
    if (!in.ok())
        return in.refusal();
    QSqlQuery query = Sql::exec(
        ctx.db,
        QStringLiteral("SELECT id, type, payStyle, symbol, money, state, created_at, billNo FROM bills WHERE id = ?"),
        {billId});
    // The lookup is by id alone; the route's partyTo guard has already tied the bill to the
    // requesting member.
    if (!query.next())
        return ServiceReply::refused(QStringLiteral("账单不存在"));
    QJsonObject bill = billRow(query);
    bill.insert(QStringLiteral("billNo"), query.value(7).toString());
    return ServiceReply::ok(bill);
}
