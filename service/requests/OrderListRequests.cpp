/*
 * Serves the order lists and an order's detail. The three list routes share orderList and differ
 * only in the order type they filter on. findOrderCount counts, per type, the orders in states 1
 * and 5 for the badges. selectProvideDetailList reads an order and its children, and the order's
 * type decides whether the owner pays or receives. That choice sets the query's join and filter
 * columns and whether the counterpart's payment accounts are sent. childOrderNo builds each
 * child's display number from its id and creation day.
 */
#include "OrderListRequests.h"

#include "MemberGuard.h"
#include "OrderRequests.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// A list shows at most this many orders, newest first.
constexpr qint64 kMaxListRows = 500;

// Null and empty text are both left out, so the client sees a missing key, never an empty string.
void insertText(QJsonObject &row, const char *key, const QVariant &value)
{
    if (!value.isNull() && !value.toString().isEmpty())
        row.insert(QLatin1String(key), value.toString());
}

ServiceReply orderList(RequestContext &ctx, OrderRequests::Type type)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    // Orders in every state are listed, newest first, with ties broken by id, up to kMaxListRows.
    QSqlQuery query = Sql::exec(
        ctx.db,
        QStringLiteral(
            "SELECT id, orderNo, state, type, money, matched_money, deadline, created_at, matched_at, ended_at "
            "FROM orders WHERE user_id = ? AND type = ? ORDER BY created_at DESC, id DESC LIMIT ?"),
        {userId, int(type), kMaxListRows});
    QJsonArray rows;
    while (query.next()) {
        QJsonObject row{
            {QStringLiteral("orderId"), query.value(0).toLongLong()},
            {QStringLiteral("orderNo"), query.value(1).toString()},
            {QStringLiteral("state"), query.value(2).toInt()},
            {QStringLiteral("type"), query.value(3).toInt()},
            {QStringLiteral("money"), query.value(4).toLongLong()},
            {QStringLiteral("childerMoneySum"), query.value(5).toLongLong()},
            {QStringLiteral("startTime"), ServiceTime::text(query.value(7).toLongLong())},
        };
        // Each of deadline, matched_at and ended_at is sent only when its column holds a value.
        if (!query.value(6).isNull())
            row.insert(QStringLiteral("seconds"), query.value(6).toLongLong());
        if (!query.value(8).isNull())
            row.insert(QStringLiteral("matchesTime"), ServiceTime::text(query.value(8).toLongLong()));
        if (!query.value(9).isNull())
            row.insert(QStringLiteral("endTime"), ServiceTime::text(query.value(9).toLongLong()));
        rows.append(row);
    }
    return ServiceReply::ok(rows);
}
} // namespace

void OrderListRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("order/findOrderCount"), &OrderListRequests::findOrderCount);
    router.get(QStringLiteral("order/selectProvideList"), &OrderListRequests::selectProvideList);
    router.get(QStringLiteral("order/selectObtainList"), &OrderListRequests::selectObtainList);
    router.get(QStringLiteral("order/selectUserGainOrder"), &OrderListRequests::selectUserGainOrder);
    // The detail names an order, not a member: only its owner may read it.
    router.get(
        QStringLiteral("order/selectProvideDetailList"), &OrderListRequests::selectProvideDetailList,
        MemberGuard::partyTo(QStringLiteral("orderId"), QStringLiteral("SELECT user_id FROM orders WHERE id = ?")));
}

QString OrderListRequests::childOrderNo(qint64 childId, qint64 createdAt)
{
    // The day is taken in local time.
    const QString day = QDateTime::fromSecsSinceEpoch(createdAt).toLocalTime().toString(QStringLiteral("yyyyMMdd"));
    // The id is padded to at least six digits, so child 42 gives "ZD", then the day as yyyyMMdd,
    // then "000042". An id above 999999 simply takes more digits.
    return QStringLiteral("ZD") + day + QStringLiteral("%1").arg(childId, 6, 10, QLatin1Char('0'));
}

ServiceReply OrderListRequests::findOrderCount(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    // What the badges count: orders matched or in progress, as each list does.
    QSqlQuery query = Sql::exec(
        ctx.db, QStringLiteral("SELECT type, COUNT(*) FROM orders WHERE user_id = ? AND state IN (1, 5) GROUP BY type"),
        {userId});
    // The array is indexed by the type column's value. Rows with a type outside 0 to 2 are skipped
    // and never indexed.
    qint64 counts[3] = {0, 0, 0};
    while (query.next()) {
        const int type = query.value(0).toInt();
        if (type >= 0 && type < 3)
            counts[type] = query.value(1).toLongLong();
    }
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("proCount"), counts[OrderRequests::Provide]},
        {QStringLiteral("getCount"), counts[OrderRequests::Get]},
        {QStringLiteral("qCount"), counts[OrderRequests::Grab]},
    });
}

ServiceReply OrderListRequests::selectProvideList(RequestContext &ctx)
{
    return orderList(ctx, OrderRequests::Provide);
}

ServiceReply OrderListRequests::selectObtainList(RequestContext &ctx)
{
    return orderList(ctx, OrderRequests::Get);
}

ServiceReply OrderListRequests::selectUserGainOrder(RequestContext &ctx)
{
    return orderList(ctx, OrderRequests::Grab);
}

ServiceReply OrderListRequests::selectProvideDetailList(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 orderId = in.id(QStringLiteral("orderId"));
    // The list the member opened it from; the order's own type decides the side.
    in.integer(QStringLiteral("type"), 0, 2);
    if (!in.ok())
        return in.refusal();

    QSqlQuery order =
        Sql::exec(ctx.db, QStringLiteral("SELECT user_id, type, state, money, matched_money FROM orders WHERE id = ?"),
                  {orderId});
    // The guard admitted the owner alone; the order is seen from the owner's side.
    if (!order.next())
        return ServiceReply::refused(QStringLiteral("订单不存在"));
    const int type = order.value(1).toInt();
    const int state = order.value(2).toInt();
    const qint64 money = order.value(3).toLongLong();
    const qint64 matched = order.value(4).toLongLong();
    // Finishing the order query releases it before the children query runs.
    order.finish();

    // Only on a Get order does the owner receive; on Provide and Grab orders the owner pays.
    const bool ownerPays = type != OrderRequests::Get;
    // The counterpart and the member who invited them, for every child of the
    // order; the payer's order type tells a grab from a provide on the get side.
    const QString sql =
        QStringLiteral("SELECT c.id, c.state, c.money, c.created_at, payer.type, "
                       "u.code, u.headImg, u.nickName, u.ownCode, u.realName, u.alipayName, u.alipayNumber, "
                       "u.bankName, u.bankBranch, u.bankNumber, u.wxnumber, "
                       "p.code, p.nickName, p.ownCode "
                       "FROM order_children c "
                       "JOIN orders payer ON payer.id = c.payer_order_id "
                       "JOIN users u ON u.id = %1 "
                       "LEFT JOIN users p ON p.id = u.inviteMan "
                       "WHERE %2 = ? ORDER BY c.id")
            .arg(ownerPays ? QStringLiteral("c.payee_id") : QStringLiteral("c.payer_id"),
                 ownerPays ? QStringLiteral("c.payer_order_id") : QStringLiteral("c.payee_order_id"));
    // When the owner pays, children are found by payer_order_id and the counterpart is the payee.
    // When the owner receives, they are found by payee_order_id and the counterpart is the payer.
    QSqlQuery children = Sql::exec(ctx.db, sql, {orderId});
    QJsonArray list;
    while (children.next()) {
        // On the paying side each child carries the order's own type. On the receiving side it is
        // 3 when the payer's order was a grab and 1 otherwise.
        const qint64 childType = ownerPays ? type : (children.value(4).toInt() == OrderRequests::Grab ? 3 : 1);
        // orderState is 2 for a completed order and 1 for any other. money is the whole order's
        // amount on every row, and childMoney is this child's share.
        QJsonObject row{
            {QStringLiteral("orderId"), orderId},
            {QStringLiteral("type"), childType},
            {QStringLiteral("orderState"), state == OrderRequests::Completed ? 2 : 1},
            {QStringLiteral("childState"), children.value(1).toInt()},
            {QStringLiteral("orderChildId"), children.value(0).toLongLong()},
            {QStringLiteral("money"), money},
            {QStringLiteral("childMoney"), children.value(2).toLongLong()},
            {QStringLiteral("orderNo"), childOrderNo(children.value(0).toLongLong(), children.value(3).toLongLong())},
        };
        insertText(row, "code", children.value(5));
        insertText(row, "headImg", children.value(6));
        insertText(row, "nickName", children.value(7));
        insertText(row, "ownCode", children.value(8));
        // Where to pay goes to the payer alone: the receiving side's cells
        // show none of it, so its reply carries none of the payer's accounts.
        if (ownerPays) {
            insertText(row, "realName", children.value(9));
            insertText(row, "alipayName", children.value(10));
            insertText(row, "alipayNumber", children.value(11));
            insertText(row, "bankName", children.value(12));
            insertText(row, "bankBranch", children.value(13));
            insertText(row, "bankNumber", children.value(14));
            insertText(row, "wxnumber", children.value(15));
        }
        // The counterpart's inviter comes from a LEFT JOIN, so a counterpart without one still
        // appears, just without these three keys.
        insertText(row, "userparentcode", children.value(16));
        insertText(row, "userparentnickame", children.value(17));
        insertText(row, "userparentowncode", children.value(18));
        list.append(row);
    }
    // The sum is the order's matched_money column, not a total of the listed children.
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("chliderMoneySum"), matched},
        {QStringLiteral("list"), list},
    });
}
