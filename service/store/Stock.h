#pragma once

#include <QSqlDatabase>
#include <QString>

// A member's transferable stock: provide coupons (a count on the member, each
// change a coupon record with its kind and counterpart) and activation codes
// (one row per code). Every call runs inside the caller's write transaction.
class Stock
{
public:
    // The kinds of a coupon record.
    enum CouponRecord {
        Given = 0,
        Received = 1,
        Spent = 2,
        Issued = 3
    };

    static qint64 coupons(QSqlDatabase &db, qint64 userId);
    // The service hands out coupons.
    static void issueCoupons(QSqlDatabase &db, qint64 userId, qint64 count, qint64 at);
    // A provide order takes one coupon; false (nothing written) when there is none.
    static bool spendCoupon(QSqlDatabase &db, qint64 userId, qint64 orderId, qint64 at);
    // Moves coupons between members, recorded on both sides; false (nothing
    // written) when the giver holds fewer.
    static bool giveCoupons(QSqlDatabase &db, qint64 from, qint64 to, qint64 count, qint64 at);

    static qint64 unusedCodes(QSqlDatabase &db, qint64 userId);
    // New codes for the member; answers the first code's number.
    static QString issueCodes(QSqlDatabase &db, qint64 userId, qint64 count, qint64 at);
    // The member's oldest unused code becomes used; false when there is none.
    static bool useCode(QSqlDatabase &db, qint64 userId, qint64 at);
    // Hands the giver's oldest unused codes over; false (nothing moved) when
    // the giver holds fewer.
    static bool giveCodes(QSqlDatabase &db, qint64 from, qint64 to, qint64 count);
};
