/*
 * Keeps a member's coupon count on the users row and logs each coupon change in coupon_records,
 * and keeps activation codes as rows of activation_codes. Each function works on the caller's
 * connection inside its transaction, so a taken count and its record are rolled back together if a
 * later statement throws. Shortfalls are caught by conditional updates or a prior count, so false
 * means nothing was written.
 */
#include "Stock.h"

#include "Sql.h"

#include <QRandomGenerator>

namespace {
void addRecord(QSqlDatabase &db, qint64 userId, Stock::CouponRecord type, qint64 count, const QVariant &counterpart,
               const QVariant &orderId, qint64 at)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO coupon_records (user_id, type, count, counterpart_id, order_id, created_at) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {userId, int(type), count, counterpart, orderId, at});
}

// The ticket_count >= ? guard makes the check and the subtraction one statement: with 3 held and 5
// asked, no row matches, change gives 0 and the result is false.
bool takeCoupons(QSqlDatabase &db, qint64 userId, qint64 count)
{
    return Sql::change(
               db,
               QStringLiteral("UPDATE users SET ticket_count = ticket_count - ? WHERE id = ? AND ticket_count >= ?"),
               {count, userId, count})
           == 1;
}

void addCoupons(QSqlDatabase &db, qint64 userId, qint64 count)
{
    Sql::exec(db, QStringLiteral("UPDATE users SET ticket_count = ticket_count + ? WHERE id = ?"), {count, userId});
}
} // namespace

qint64 Stock::coupons(QSqlDatabase &db, qint64 userId)
{
    return Sql::value(db, QStringLiteral("SELECT ticket_count FROM users WHERE id = ?"), {userId}).toLongLong();
}

void Stock::issueCoupons(QSqlDatabase &db, qint64 userId, qint64 count, qint64 at)
{
    addCoupons(db, userId, count);
    addRecord(db, userId, Issued, count, {}, {}, at);
}

bool Stock::spendCoupon(QSqlDatabase &db, qint64 userId, qint64 orderId, qint64 at)
{
    if (!takeCoupons(db, userId, 1))
        return false;
    addRecord(db, userId, Spent, 1, {}, orderId, at);
    return true;
}

bool Stock::giveCoupons(QSqlDatabase &db, qint64 from, qint64 to, qint64 count, qint64 at)
{
    // A count below 1 or a gift to oneself is refused before anything is touched; the giver's side
    // is taken first, so a shortfall writes nothing.
    if (count < 1 || from == to || !takeCoupons(db, from, count))
        return false;
    addCoupons(db, to, count);
    addRecord(db, from, Given, count, to, {}, at);
    addRecord(db, to, Received, count, from, {}, at);
    return true;
}

qint64 Stock::unusedCodes(QSqlDatabase &db, qint64 userId)
{
    return Sql::value(db, QStringLiteral("SELECT COUNT(*) FROM activation_codes WHERE user_id = ? AND state = 0"),
                      {userId})
        .toLongLong();
}

QString Stock::issueCodes(QSqlDatabase &db, qint64 userId, qint64 count, qint64 at)
{
    QString first;
    for (qint64 i = 0; i < count; ++i) {
        // A code is what a member types to activate: 12 characters, easy to read
        // back (no 0/O, 1/I), unique by the table's constraint.
        static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        QString number;
        // Draws 12 characters from the 32 symbols (sizeof also counts the terminating NUL, hence
        // the -1) and draws again while an existing row already has that number.
        do {
            number.clear();
            for (int c = 0; c < 12; ++c)
                number += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
        } while (Sql::value(db, QStringLiteral("SELECT 1 FROM activation_codes WHERE number = ?"), {number}).isValid());
        Sql::exec(
            db, QStringLiteral("INSERT INTO activation_codes (number, user_id, state, created_at) VALUES (?, ?, 0, ?)"),
            {number, userId, at});
        if (first.isEmpty())
            first = number;
    }
    return first;
}

bool Stock::useCode(QSqlDatabase &db, qint64 userId, qint64 at)
{
    // The subquery picks the lowest id among the member's unused codes, so codes are used oldest
    // first; with none, it yields NULL, no row matches and the result is false.
    return Sql::change(
               db,
               QStringLiteral("UPDATE activation_codes SET state = 1, used_at = ? WHERE id = "
                              "(SELECT id FROM activation_codes WHERE user_id = ? AND state = 0 ORDER BY id LIMIT 1)"),
               {at, userId})
           == 1;
}

bool Stock::giveCodes(QSqlDatabase &db, qint64 from, qint64 to, qint64 count)
{
    // The holding is counted first because the UPDATE's LIMIT would otherwise move fewer codes
    // than asked without failing: holding 2 and giving 5 returns false with nothing moved.
    if (count < 1 || from == to || unusedCodes(db, from) < count)
        return false;
    Sql::exec(db,
              QStringLiteral("UPDATE activation_codes SET user_id = ? WHERE id IN "
                             "(SELECT id FROM activation_codes WHERE user_id = ? AND state = 0 ORDER BY id LIMIT ?)"),
              {to, from, count});
    return true;
}
