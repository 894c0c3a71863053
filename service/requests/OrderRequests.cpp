/*
 * Serves the "order/..." routes: the grab list, grabbing a get order, the first-provide check, and
 * placing provide and get orders. Each handler reads its fields through RequestFields, refuses on
 * bad input, and checks the member through MemberGuard before touching data. The three handlers
 * that write run inside ctx.writeUnlessRefused, whose lambda returns a message to refuse or
 * std::nullopt to answer the given success text. createOrder and createPair are the shared
 * inserts: gainOrder uses both to match a waiting order with a new grab order joined by one child
 * row, while the two placements create a waiting order and record its Ledger bills and messages.
 */
#include "OrderRequests.h"

#include "Ledger.h"
#include "MemberGuard.h"
#include "Messages.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "ServiceTime.h"
#include "Sql.h"
#include "Stock.h"

#include <algorithm>
#include <tuple>

#include <QJsonArray>
#include <QJsonObject>

namespace {
// A provide sum must be a multiple of this and at least this: 2500 fails the step check (2500 %
// 1000 = 500), 3000 passes it and then meets the settings' bounds.
constexpr qint64 kProvideStep = 1000;
// Steps for the three parts of a get order, each checked on its own: an interest of 600 passes
// (600 % 200 = 0), 500 is refused, and a part left at 0 always passes.
constexpr qint64 kBalanceStep = 1000;
constexpr qint64 kInterestStep = 200;
constexpr qint64 kBonusStep = 500;
// Upper bound for pageSize in selectGainOrder; a larger value fails field validation instead of
// being clamped.
constexpr qint64 kMaxOrderPageSize = 100;
// The grab list without paging shows at most this many rows.
constexpr qint64 kMaxGrabRows = 200;
// The grab area's countdown, and the payment countdown of a matched order,
// show hours within one day: a longer window would read as the hours past its
// last whole day.
constexpr qint64 kLongestOffer = 86400;
constexpr qint64 kLongestPayment = 86400;

// Provide orders (type 0) created at or after `since`, in any state; both callers pass the start
// of the current month, so this is the month's count.
qint64 provideCountSince(QSqlDatabase &db, qint64 userId, qint64 since)
{
    return Sql::value(db,
                      QStringLiteral("SELECT COUNT(*) FROM orders WHERE user_id = ? AND type = 0 AND created_at >= ?"),
                      {userId, since})
        .toLongLong();
}

// Whether the member has ever placed a provide order, in any state; isValid() tells whether any
// row came back.
bool hasProvided(QSqlDatabase &db, qint64 userId)
{
    return Sql::value(db, QStringLiteral("SELECT 1 FROM orders WHERE user_id = ? AND type = 0 LIMIT 1"), {userId})
        .isValid();
}
} // namespace

void OrderRequests::registerRoutes(ServiceRouter &router)
{
    // The three reads are GET routes and the two placements POST, each with the router's default
    // member guard.
    router.get(QStringLiteral("order/selectGainOrder"), &OrderRequests::selectGainOrder);
    router.get(QStringLiteral("order/gainOrder"), &OrderRequests::gainOrder);
    router.get(QStringLiteral("order/judgeFirst"), &OrderRequests::judgeFirst);
    router.post(QStringLiteral("order/addProvideOrder"), &OrderRequests::addProvideOrder);
    router.post(QStringLiteral("order/addObtainOrder"), &OrderRequests::addObtainOrder);
}

qint64 OrderRequests::createOrder(QSqlDatabase &db, qint64 userId, Type type, State state, qint64 money,
                                  qint64 matchedMoney, qint64 createdAt, const QVariant &matchedAt,
                                  const QVariant &deadline, const QVariant &offerDeadline, const QVariant &type1,
                                  const QVariant &endedAt)
{
    // The row is inserted first because the order number embeds the id the insert generates;
    // optional columns left at their default QVariant are stored as NULL.
    const qint64 id = Sql::insert(
        db,
        QStringLiteral(
            "INSERT INTO orders (user_id, type, state, money, matched_money, created_at, matched_at, deadline, "
            "offer_deadline, type1, ended_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {userId, int(type), int(state), money, matchedMoney, createdAt, matchedAt, deadline, offerDeadline, type1,
         endedAt});
    // Anything other than Provide or Get, which here means Grab, takes the third prefix.
    const QString prefix = type == Provide ? QStringLiteral("TG")
                           : type == Get   ? QStringLiteral("HQ")
                                           : QStringLiteral("QD");
    // The day comes from createdAt in the server's local time zone, not from the moment the update
    // runs.
    const QString day = QDateTime::fromSecsSinceEpoch(createdAt).toLocalTime().toString(QStringLiteral("yyyyMMdd"));
    // A get order with id 42 gets "HQ", its yyyyMMdd day, then "000042"; the width is a minimum,
    // so an id past 999999 shows all its digits.
    Sql::exec(db, QStringLiteral("UPDATE orders SET orderNo = ? WHERE id = ?"),
              {prefix + day + QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), id});
    return id;
}

void OrderRequests::createPair(QSqlDatabase &db, qint64 payerOrderId, qint64 payeeOrderId, qint64 payerId,
                               qint64 payeeId, qint64 money, qint64 createdAt, qint64 deadline)
{
    // Each child starts at state 0, unpaid, with the same deadline the caller gave the matched
    // order.
    Sql::exec(db,
              QStringLiteral("INSERT INTO order_children (payer_order_id, payee_order_id, payer_id, payee_id, "
                             "money, state, created_at, deadline) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
              {payerOrderId, payeeOrderId, payerId, payeeId, money, createdAt, deadline});
}

// Lists waiting orders still on offer, soonest-ending first; a number returned never needs a
// member of its own, only a member's session.
ServiceReply OrderRequests::selectGainOrder(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    // A currentPage of 0, the default, means no paging: the first kMaxGrabRows rows come back.
    const qint64 page = in.optionalInteger(QStringLiteral("currentPage"), 1, 1000000, 0);
    const qint64 pageSize = in.optionalInteger(QStringLiteral("pageSize"), 1, kMaxOrderPageSize, 10);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;

    // Page 3 with size 10 gives limit 10 and offset 20; page 0 gives limit 200 and offset 0.
    const qint64 limit = page > 0 ? pageSize : kMaxGrabRows;
    const qint64 offset = page > 0 ? (page - 1) * pageSize : 0;
    // Ordering by offer_deadline then id keeps pages from overlapping when deadlines tie, and the
    // outer ORDER BY is needed because the join does not keep the subquery's order.
    QSqlQuery query =
        Sql::exec(ctx.db,
                  // The page's ids first, from the index alone: the rows it skips are
                  // never looked up, only the page's own.
                  QStringLiteral(
                      "SELECT o.id, o.orderNo, o.money, o.offer_deadline, o.created_at, o.matched_at, o.state, o.type, "
                      "o.user_id FROM (SELECT id FROM orders "
                      "WHERE offer_deadline IS NOT NULL AND offer_deadline > ? AND state = 0 "
                      "ORDER BY offer_deadline, id LIMIT ? OFFSET ?) AS page JOIN orders AS o ON o.id = page.id "
                      "ORDER BY o.offer_deadline, o.id"),
                  {ctx.nowSecs(), limit, offset});
    QJsonArray rows;
    while (query.next()) {
        const QString created = ServiceTime::text(query.value(4).toLongLong());
        // "seconds" carries the offer deadline as epoch seconds, not the time left, and startTime
        // and createTime both carry the creation time.
        QJsonObject row{
            {QStringLiteral("orderId"), query.value(0).toLongLong()},
            {QStringLiteral("orderNo"), query.value(1).toString()},
            {QStringLiteral("money"), query.value(2).toLongLong()},
            {QStringLiteral("seconds"), query.value(3).toLongLong()},
            {QStringLiteral("startTime"), created},
            {QStringLiteral("createTime"), created},
            {QStringLiteral("state"), query.value(6).toInt()},
            {QStringLiteral("type"), query.value(7).toInt()},
            {QStringLiteral("userA"), query.value(8).toLongLong()},
        };
        // matchesTime is left out whenever matched_at is NULL rather than sent as an empty value.
        if (!query.value(5).isNull())
            row.insert(QStringLiteral("matchesTime"), ServiceTime::text(query.value(5).toLongLong()));
        rows.append(row);
    }
    return ServiceReply::ok(QJsonObject{{QStringLiteral("list2"), rows}});
}

ServiceReply OrderRequests::gainOrder(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 orderId = in.id(QStringLiteral("orderId"));
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireActive(ctx, userId))
        return *refusal;

    // One timestamp serves the expiry check, the payment deadline, the new order, the child, the
    // bill and the message.
    const qint64 now = ctx.nowSecs();
    return ctx.writeUnlessRefused(
        QStringLiteral("抢单成功，请在规定时间内完成打款"), [&](QSqlDatabase &db) -> std::optional<QString> {
            QSqlQuery order = Sql::exec(
                db, QStringLiteral("SELECT user_id, state, money, offer_deadline FROM orders WHERE id = ?"), {orderId});
            if (!order.next())
                return QStringLiteral("订单不存在");
            const qint64 owner = order.value(0).toLongLong();
            const int state = order.value(1).toInt();
            const qint64 money = order.value(2).toLongLong();
            const QVariant offerDeadline = order.value(3);
            // The read is closed before the writes that follow on the same connection.
            order.finish();
            // A cleared offer deadline and a state other than Waiting both mean someone matched it
            // first, so both get the same refusal.
            if (offerDeadline.isNull() || state != Waiting)
                return QStringLiteral("该订单已被抢走了");
            // A deadline equal to now already counts as expired.
            if (offerDeadline.toLongLong() <= now)
                return QStringLiteral("该订单已过抢单时间");
            if (owner == userId)
                return QStringLiteral("自己的订单，不能抢喔");
            // The payment window is the setting capped at one day: a setting of 172800 gives now +
            // 86400.
            const qint64 payDeadline =
                now + std::min(ServiceSettings::value(db, ServiceSettings::PaySeconds), kLongestPayment);
            // The update repeats the read's conditions, so a grab that changed the row since the
            // read leaves taken at 0 and this one is refused; clearing offer_deadline is what
            // drops the order from the grab list.
            const int taken = Sql::change(db,
                                          QStringLiteral("UPDATE orders SET state = 1, matched_money = money, "
                                                         "matched_at = ?, deadline = ?, offer_deadline = NULL "
                                                         "WHERE id = ? AND state = 0 AND offer_deadline IS NOT NULL"),
                                          {now, payDeadline, orderId});
            if (taken != 1)
                return QStringLiteral("该订单已被抢走了");
            // The grab order is born Matched with its whole amount matched, sharing the get
            // order's payment deadline.
            const qint64 grabId = createOrder(db, userId, Grab, Matched, money, money, now, now, payDeadline);
            // The grabber's new order pays, the grabbed get order receives.
            createPair(db, grabId, orderId, userId, owner, money, now, payDeadline);
            // What the grabber pays returns as principal once the receipt is confirmed.
            Ledger::record(
                db, {userId, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, money, Ledger::Pending, now, grabId});
            Messages::create(ctx, db,
                             {owner, Messages::GetOrder, orderId, QStringLiteral("获取订单已匹配"),
                              QStringLiteral("您的获取订单已被抢单匹配，请留意对方的打款。")});
            return std::nullopt;
        });
}

ServiceReply OrderRequests::judgeFirst(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    if (!in.ok())
        return in.refusal();
    // Only the user's row is required here; no member guard runs, and an unknown id is refused by
    // the row lookup alone.
    const QVariant tickets =
        Sql::value(ctx.db, QStringLiteral("SELECT ticket_count FROM users WHERE id = ?"), {userId});
    if (!tickets.isValid())
        return ServiceReply::refused(QStringLiteral("用户不存在"));
    // flag is true while the member has no provide order yet; provideMin is filled from the
    // first-provide maximum setting.
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("flag"), !hasProvided(ctx.db, userId)},
        {QStringLiteral("provideMin"), ServiceSettings::value(ctx.db, ServiceSettings::ProvideFirstMax)},
        {QStringLiteral("provideMax"), ServiceSettings::value(ctx.db, ServiceSettings::ProvideMax)},
        {QStringLiteral("provideMaxCount"), ServiceSettings::value(ctx.db, ServiceSettings::ProvideMaxPerMonth)},
        {QStringLiteral("userProvideCount"), provideCountSince(ctx.db, userId, ServiceTime::monthStart(ctx.now))},
        {QStringLiteral("ticketCount"), tickets.toLongLong()},
    });
}

ServiceReply OrderRequests::addProvideOrder(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 sum = in.amount(QStringLiteral("sum"));
    const QString token = in.text(QStringLiteral("token"), 64, true);
    const QString payPwd = in.text(QStringLiteral("payPwd"), 64);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requirePayingMember(ctx, userId, token, payPwd))
        return *refusal;

    const qint64 now = ctx.nowSecs();
    return ctx.writeUnlessRefused(QStringLiteral("提供成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        // With a monthly maximum of 3 and three provide orders already this month, the request is
        // refused before the sum is looked at.
        const qint64 maxCount = ServiceSettings::value(db, ServiceSettings::ProvideMaxPerMonth);
        if (provideCountSince(db, userId, ServiceTime::monthStart(ctx.now)) >= maxCount)
            return QStringLiteral("本月的提供数量已用完");
        // A zero sum would pass the step check (0 % 1000 = 0), so it is caught here first.
        if (sum == 0)
            return QStringLiteral("请输入提供金额");
        if (Stock::coupons(db, userId) < 1)
            return QStringLiteral("您的提供券已不足");
        if (sum % kProvideStep != 0)
            return QStringLiteral("请输入1000倍数");
        const qint64 firstMax = ServiceSettings::value(db, ServiceSettings::ProvideFirstMax);
        // The first-provide cap applies on top of the general one: with a first maximum of 5000, a
        // first sum of 8000 is refused naming 5000 even when the general maximum is higher.
        if (!hasProvided(db, userId) && (sum < kProvideStep || sum > firstMax))
            return QStringLiteral("输入金额应在1000到%1之间").arg(firstMax);
        const qint64 max = ServiceSettings::value(db, ServiceSettings::ProvideMax);
        if (sum < kProvideStep || sum > max)
            return QStringLiteral("输入金额应在1000到%1之间").arg(max);

        const qint64 orderId = createOrder(db, userId, Provide, Waiting, sum, 0, now);
        // The coupon is spent against the new order's id, so the order must exist first; a failed
        // spend refuses after that insert.
        if (!Stock::spendCoupon(db, userId, orderId, now))
            return QStringLiteral("您的提供券已不足");
        // What the member provides returns as principal once the receipt is confirmed.
        Ledger::record(
            db, {userId, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, sum, Ledger::Pending, now, orderId});
        // A system message: until it is matched the order has no child to
        // show, and its row in the provide list opens nothing either.
        Messages::create(ctx, db,
                         {userId, Messages::System, 0, QStringLiteral("提供申请已提交"),
                          QStringLiteral("您提供帮助%1元的申请已提交，请等待匹配。").arg(sum)});
        return std::nullopt;
    });
}

ServiceReply OrderRequests::addObtainOrder(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 balance = in.amount(QStringLiteral("balance"));
    const qint64 interest = in.amount(QStringLiteral("interest"));
    const qint64 bonus = in.amount(QStringLiteral("bonus"));
    // type1 is only range-checked and then stored on the order unchanged.
    const qint64 type1 = in.integer(QStringLiteral("type1"), -1000000, 1000000);
    const QString token = in.text(QStringLiteral("token"), 64, true);
    const QString payPwd = in.text(QStringLiteral("payPwd"), 64);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requirePayingMember(ctx, userId, token, payPwd))
        return *refusal;

    // These checks need no data, so they run before any write: balance 2000, interest 400 and
    // bonus 0 pass, giving an order of 2400.
    if (balance + interest + bonus == 0)
        return ServiceReply::refused(QStringLiteral("获取金额不能为空，请输入金额"));
    if (balance % kBalanceStep != 0)
        return ServiceReply::refused(QStringLiteral("本金获取输入的金额应为1000的倍数"));
    if (interest % kInterestStep != 0)
        return ServiceReply::refused(QStringLiteral("利息获取输入的金额应为200的倍数"));
    if (bonus % kBonusStep != 0)
        return ServiceReply::refused(QStringLiteral("奖金获取输入的金额应为500的倍数"));

    const qint64 now = ctx.nowSecs();
    return ctx.writeUnlessRefused(QStringLiteral("获取成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        // The wallet is read inside the write so that the balance checks and the bills that follow
        // see the same state.
        QSqlQuery wallet =
            Sql::exec(db, QStringLiteral("SELECT balance, interest, bonus FROM wallets WHERE user_id = ?"), {userId});
        if (!wallet.next())
            return QStringLiteral("钱包不存在");
        const qint64 haveBalance = wallet.value(0).toLongLong();
        const qint64 haveInterest = wallet.value(1).toLongLong();
        const qint64 haveBonus = wallet.value(2).toLongLong();
        wallet.finish();
        // Each part is checked against its own balance and then its own cap from the settings, in
        // that order.
        if (balance > haveBalance)
            return QStringLiteral("本金余额不足");
        if (const qint64 cap = ServiceSettings::value(db, ServiceSettings::ObtainBalanceMax); balance > cap)
            return QStringLiteral("本金获取金额不能超过%1").arg(cap);
        if (interest > haveInterest)
            return QStringLiteral("利息余额不足");
        if (const qint64 cap = ServiceSettings::value(db, ServiceSettings::ObtainInterestMax); interest > cap)
            return QStringLiteral("利息获取金额不能超过%1").arg(cap);
        if (bonus > haveBonus)
            return QStringLiteral("奖金余额不足");
        if (const qint64 cap = ServiceSettings::value(db, ServiceSettings::ObtainBonusMax); bonus > cap)
            return QStringLiteral("奖金获取金额不能超过%1").arg(cap);

        // The offer window is the setting capped at one day, just as the payment window is in
        // gainOrder.
        const qint64 offerUntil =
            now + std::min(ServiceSettings::value(db, ServiceSettings::OfferSeconds), kLongestOffer);
        // The order's money is the sum of the three parts and starts with nothing matched.
        const qint64 orderId =
            createOrder(db, userId, Get, Waiting, balance + interest + bonus, 0, now, {}, {}, offerUntil, type1);
        // One withdrawal bill per balance touched; each is done once the order is
        // paid in full. Each bill gets a message of its own: a message opens one
        // bill, so it names that bill's kind and amount, not the order's sum.
        for (const auto &[source, money, kind] : {std::tuple{Ledger::Principal, balance, QStringLiteral("本金")},
                                                  std::tuple{Ledger::Interest, interest, QStringLiteral("利息")},
                                                  std::tuple{Ledger::Bonus, bonus, QStringLiteral("奖金")}}) {
            // A part left at 0 gets neither a bill nor a notice: the 2400 example records two
            // bills, principal and interest.
            if (money == 0)
                continue;
            const qint64 billId = Ledger::record(
                db, {userId, Ledger::GetHelp, source, Ledger::Out, money, Ledger::Pending, now, orderId});
            Ledger::notifyWallet(db, ctx.push, billId, QStringLiteral("钱包变动"),
                                 QStringLiteral("您获取帮助的%1%2元已从余额中扣除，待订单完成。").arg(kind).arg(money),
                                 now);
        }
        return std::nullopt;
    });
}
