/*
 * Books each movement of a member's money as a row of the bills table and keeps the wallets table
 * in step, all inside the caller's transaction. record() and complete() change balances only
 * through moveWallet, whose guarded UPDATE refuses to take a column below zero. pairConfirmed()
 * checks a confirmed pair's two orders, completes their pending bills once an order is fully
 * matched and confirmed, and books the payer's interest and the inviter's bonus through record(),
 * each announced by notifyWallet(). A thrown SqlError leaves the caller to roll back bills and
 * wallets together.
 */
#include "Ledger.h"

#include "Messages.h"
#include "ServiceSettings.h"
#include "Sql.h"

#include <QDateTime>
#include <QList>

namespace {
// The wallet column of a withdrawable balance; none for sign-in rewards.
QString walletColumn(Ledger::Source source)
{
    // Sign-in rewards get the empty string, which makes moveWallet do nothing and balance() answer
    // 0.
    switch (source) {
    case Ledger::Principal: return QStringLiteral("balance");
    case Ledger::Interest: return QStringLiteral("interest");
    case Ledger::Bonus: return QStringLiteral("bonus");
    case Ledger::SignInReward: break;
    }
    return {};
}

void moveWallet(QSqlDatabase &db, qint64 userId, Ledger::Source source, qint64 signedMoney)
{
    const QString column = walletColumn(source);
    if (column.isEmpty())
        return;
    // The column name is one of three constants above, never outside input.
    const int changed =
        Sql::change(db, QStringLiteral("UPDATE wallets SET %1 = %1 + ? WHERE user_id = ? AND %1 + ? >= 0").arg(column),
                    {signedMoney, userId, signedMoney});
    // No row changes when the member has no wallet row or the change would go below zero; for
    // example, a balance of 50 with signedMoney -80 gives -30, so nothing changes and this throws.
    if (changed != 1)
        throw SqlError(
            QStringLiteral("wallet of member %1 cannot take %2 on %3").arg(userId).arg(signedMoney).arg(column));
}

// Settles one order when every pair of it is confirmed and its whole amount is
// matched; answers whether it did (an order settles once).
bool orderSettled(QSqlDatabase &db, qint64 orderId)
{
    // The subquery counts pairs on either side of the order that are not yet in state 2. The order
    // qualifies only when that count is 0 and matched_money equals money: money 1000 and matched
    // 1000 with one pair still in state 1 gives false.
    QSqlQuery order = Sql::exec(db,
                                QStringLiteral("SELECT o.money, o.matched_money, "
                                               "(SELECT COUNT(*) FROM order_children c WHERE (c.payer_order_id = o.id "
                                               "OR c.payee_order_id = o.id) AND c.state <> 2) "
                                               "FROM orders o WHERE o.id = ?"),
                                {orderId});
    if (!order.next())
        return false;
    return order.value(0).toLongLong() == order.value(1).toLongLong() && order.value(2).toLongLong() == 0;
}

// Oldest first, so the first id is the one the payer's wallet message names.
QList<qint64> pendingBills(QSqlDatabase &db, qint64 orderId)
{
    QSqlQuery query =
        Sql::exec(db, QStringLiteral("SELECT id FROM bills WHERE order_id = ? AND state = 0 ORDER BY id"), {orderId});
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}
} // namespace

qint64 Ledger::record(QSqlDatabase &db, const Bill &bill)
{
    if (bill.money <= 0)
        throw SqlError(QStringLiteral("a bill moves a positive amount"));
    // Money out leaves the wallet when booked, whatever its state. Money in moves only for a done
    // bill; a pending one waits for complete().
    if (bill.direction == Out)
        moveWallet(db, bill.userId, bill.source, -bill.money);
    else if (bill.state == Done)
        moveWallet(db, bill.userId, bill.source, bill.money);
    // Ids of 0 become NULL, so order_id and child_id reference no row rather than an id 0.
    const auto orNull = [](qint64 id) { return id > 0 ? QVariant(id) : QVariant(); };
    const qint64 id = Sql::insert(
        db,
        QStringLiteral(
            "INSERT INTO bills (user_id, type, payStyle, symbol, money, state, created_at, order_id, child_id) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {bill.userId, int(bill.type), int(bill.source), int(bill.direction), bill.money, int(bill.state), bill.at,
         orNull(bill.orderId), orNull(bill.childId)});
    // The bill number needs the row's id, so it is written after the insert: "ZD", the local day
    // of bill.at as yyyyMMdd, and the id padded to eight digits, so id 42 ends in 00000042.
    const QString day = QDateTime::fromSecsSinceEpoch(bill.at).toLocalTime().toString(QStringLiteral("yyyyMMdd"));
    Sql::exec(db, QStringLiteral("UPDATE bills SET billNo = ? WHERE id = ?"),
              {QStringLiteral("ZD") + day + QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')), id});
    return id;
}

bool Ledger::complete(QSqlDatabase &db, qint64 billId)
{
    // Only a pending bill matches, so a second call for the same id returns false and moves
    // nothing.
    QSqlQuery row = Sql::exec(
        db, QStringLiteral("SELECT user_id, payStyle, symbol, money FROM bills WHERE id = ? AND state = 0"), {billId});
    if (!row.next())
        return false;
    const qint64 userId = row.value(0).toLongLong();
    const auto source = Source(row.value(1).toInt());
    const bool in = row.value(2).toInt() == In;
    const qint64 money = row.value(3).toLongLong();
    row.finish();
    Sql::exec(db, QStringLiteral("UPDATE bills SET state = 1 WHERE id = ?"), {billId});
    // Money out already left the wallet in record(), so only a bill coming in moves it here.
    if (in)
        moveWallet(db, userId, source, money);
    return true;
}

qint64 Ledger::balance(QSqlDatabase &db, qint64 userId, Source source)
{
    const QString column = walletColumn(source);
    if (column.isEmpty())
        return 0;
    return Sql::value(db, QStringLiteral("SELECT %1 FROM wallets WHERE user_id = ?").arg(column), {userId})
        .toLongLong();
}

void Ledger::notifyWallet(QSqlDatabase &db, PushOutlet *push, qint64 billId, const QString &title,
                          const QString &content, qint64 at)
{
    const qint64 userId =
        Sql::value(db, QStringLiteral("SELECT user_id FROM bills WHERE id = ?"), {billId}).toLongLong();
    Messages::create(db, push, {userId, Messages::Wallet, billId, title, content}, at);
}

QList<qint64> Ledger::pairConfirmed(QSqlDatabase &db, qint64 childId, qint64 at, PushOutlet *push)
{
    QSqlQuery pair = Sql::exec(
        db, QStringLiteral("SELECT payer_order_id, payee_order_id, payer_id FROM order_children WHERE id = ?"),
        {childId});
    if (!pair.next())
        return {};
    const qint64 payerOrder = pair.value(0).toLongLong();
    const qint64 payeeOrder = pair.value(1).toLongLong();
    const qint64 payerId = pair.value(2).toLongLong();
    pair.finish();

    QList<qint64> booked;
    // Interest and bonus depend on pending bills being found. After the first settlement those
    // bills are done, so a later call finds none and books nothing more for this order.
    if (orderSettled(db, payerOrder)) {
        const QList<qint64> pending = pendingBills(db, payerOrder);
        for (qint64 billId : pending) {
            complete(db, billId);
            booked << billId;
        }
        if (!pending.isEmpty()) {
            const qint64 money =
                Sql::value(db, QStringLiteral("SELECT money FROM orders WHERE id = ?"), {payerOrder}).toLongLong();
            notifyWallet(db, push, pending.constFirst(), QStringLiteral("钱包变动"),
                         QStringLiteral("您提供帮助的%1元已全部确认收款，已转入本金余额。").arg(money), at);
            // The integer arithmetic truncates: 1000 yuan at 10 percent gives 100, while 5 yuan
            // gives 0 and books no interest bill.
            const qint64 interest = money * ServiceSettings::value(db, ServiceSettings::InterestPercent) / 100;
            if (interest > 0) {
                const qint64 id =
                    record(db, {payerId, ProvideHelp, Interest, In, interest, Done, at, payerOrder, childId});
                notifyWallet(db, push, id, QStringLiteral("钱包变动"),
                             QStringLiteral("您的利息余额增加了%1元。").arg(interest), at);
                booked << id;
            }
            // A NULL inviter means no bonus bill; the bonus truncates like the interest.
            const QVariant inviter =
                Sql::value(db, QStringLiteral("SELECT inviteMan FROM users WHERE id = ?"), {payerId});
            const qint64 bonus = money * ServiceSettings::value(db, ServiceSettings::TeamBonusPercent) / 100;
            if (!inviter.isNull() && bonus > 0) {
                const qint64 id =
                    record(db, {inviter.toLongLong(), TeamBonus, Bonus, In, bonus, Done, at, payerOrder, childId});
                notifyWallet(db, push, id, QStringLiteral("钱包变动"),
                             QStringLiteral("您获得团队提成%1元，已转入奖金余额。").arg(bonus), at);
                booked << id;
            }
        }
    }
    // The paid order's pending bills are completed with no interest, bonus or message.
    if (orderSettled(db, payeeOrder)) {
        for (qint64 billId : pendingBills(db, payeeOrder)) {
            complete(db, billId);
            booked << billId;
        }
    }
    return booked;
}
