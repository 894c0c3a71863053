/*
 * Records and reports the member's daily check-in. userSignTime reads the current month's signed
 * days and whether today is still open. insertOneSign checks today and books the bonus inside one
 * database write, through signIn, which records the ledger bill before the sign_days row that
 * points to it. dayOf keeps every day as local "yyyy-MM-dd" text, so the check, the insert and the
 * month listing all compare the same strings.
 */
#include "CheckInRequests.h"

#include "Ledger.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "Sql.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

bool CheckInRequests::signedOn(QSqlDatabase &db, qint64 userId, const QString &day)
{
    // A found row gives a valid value and no row gives an invalid one, so any match reads as
    // signed.
    return Sql::value(db, QStringLiteral("SELECT 1 FROM sign_days WHERE user_id = ? AND day = ?"), {userId, day})
        .isValid();
}

void CheckInRequests::signIn(QSqlDatabase &db, qint64 userId, qint64 at, qint64 bonus)
{
    Ledger::Bill bill;
    bill.userId = userId;
    bill.type = Ledger::SignIn;
    bill.source = Ledger::SignInReward;
    bill.direction = Ledger::In;
    bill.money = bonus;
    bill.state = Ledger::Done;
    bill.at = at;
    // The bill is recorded first because the signed day stores its id. Both rows use the same
    // moment, so the day's text and the bill's time agree.
    const qint64 billId = Ledger::record(db, bill);
    Sql::exec(db, QStringLiteral("INSERT INTO sign_days (user_id, day, bill_id, created_at) VALUES (?, ?, ?, ?)"),
              {userId, dayOf(at), billId, at});
}

void CheckInRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("sign/userSignTime"), &CheckInRequests::userSignTime);
    // The double slash is the address the client has always sent.
    router.get(QStringLiteral("sign//insertOneSign"), &CheckInRequests::insertOneSign);
}

QString CheckInRequests::dayOf(qint64 secondsSinceEpoch)
{
    // Local time decides the day, so a sign-in just after local midnight counts for the new day
    // whatever the UTC date is.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

ServiceReply CheckInRequests::userSignTime(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    const QDate today = ctx.now.toLocalTime().date();
    // Zero-padded dates sort correctly as text, so BETWEEN the 1st and, for a 30-day month, the
    // 30th selects exactly this month's rows.
    const QString first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = QDate(today.year(), today.month(), today.daysInMonth()).toString(QStringLiteral("yyyy-MM-dd"));
    QSqlQuery days = Sql::exec(
        ctx.db, QStringLiteral("SELECT day FROM sign_days WHERE user_id = ? AND day BETWEEN ? AND ? ORDER BY day"),
        {userId, first, last});
    QJsonArray list;
    while (days.next())
        list.append(days.value(0).toString());
    days.finish();
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("signbonus"), ServiceSettings::value(ctx.db, ServiceSettings::SignBonus)},
        {QStringLiteral("boolean"), !signedOn(ctx.db, userId, dayOf(ctx.nowSecs()))},
        {QStringLiteral("list"), list},
    });
}

ServiceReply CheckInRequests::insertOneSign(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    if (auto refusal = MemberGuard::requireActive(ctx, userId))
        return *refusal;
    qint64 bonus = 0;
    const auto refusal = ctx.database.writeUnlessRefused([&](QSqlDatabase &db) -> std::optional<QString> {
        const qint64 at = ctx.nowSecs();
        // The check runs in the same write as the booking, so a second request for the same day
        // finds the first one's row and is refused.
        if (signedOn(db, userId, dayOf(at)))
            return QStringLiteral("今天已经签到过了，明天再来吧");
        // The bonus is read inside the write, so the reply reports exactly the amount that was
        // booked.
        bonus = ServiceSettings::value(db, ServiceSettings::SignBonus);
        signIn(db, userId, at, bonus);
        return std::nullopt;
    });
    if (refusal)
        return ServiceReply::refused(*refusal);
    return ServiceReply::ok(QJsonObject{{QStringLiteral("signbonus"), bonus}}, QStringLiteral("签到成功"));
}
