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

namespace {
// Whether `day` is already signed by the member.
bool signedOn(QSqlDatabase &db, qint64 userId, const QString &day)
{
    return Sql::value(db, QStringLiteral("SELECT 1 FROM sign_days WHERE user_id = ? AND day = ?"), {userId, day})
        .isValid();
}

// Books one sign-in: the bonus bill and the signed day that names it.
void signIn(QSqlDatabase &db, qint64 userId, qint64 at, qint64 bonus)
{
    Ledger::Bill bill;
    bill.userId = userId;
    bill.type = Ledger::SignIn;
    bill.source = Ledger::SignInReward;
    bill.direction = Ledger::In;
    bill.money = bonus;
    bill.state = Ledger::Done;
    bill.at = at;
    const qint64 billId = Ledger::record(db, bill);
    Sql::exec(db, QStringLiteral("INSERT INTO sign_days (user_id, day, bill_id, created_at) VALUES (?, ?, ?, ?)"),
              {userId, CheckInRequests::dayOf(at), billId, at});
}
} // namespace

void CheckInRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("sign/userSignTime"), &CheckInRequests::userSignTime);
    // The double slash is the address the client has always sent.
    router.get(QStringLiteral("sign//insertOneSign"), &CheckInRequests::insertOneSign);
}

QString CheckInRequests::dayOf(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

ServiceReply CheckInRequests::userSignTime(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    const QDate today = ctx.now.toLocalTime().date();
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
        if (signedOn(db, userId, dayOf(at)))
            return QStringLiteral("今天已经签到过了，明天再来吧");
        bonus = ServiceSettings::value(db, ServiceSettings::SignBonus);
        signIn(db, userId, at, bonus);
        return std::nullopt;
    });
    if (refusal)
        return ServiceReply::refused(*refusal);
    return ServiceReply::ok(QJsonObject{{QStringLiteral("signbonus"), bonus}}, QStringLiteral("签到成功"));
}

void CheckInRequests::seedDemo(QSqlDatabase &db, qint64 now)
{
    // The sign-in bills the ledger's history already holds become signed days.
    QSqlQuery bills =
        Sql::exec(db, QStringLiteral("SELECT id, user_id, created_at FROM bills WHERE type = ? ORDER BY id"),
                  {int(Ledger::SignIn)});
    QList<QList<qint64>> rows;
    while (bills.next())
        rows.append({bills.value(0).toLongLong(), bills.value(1).toLongLong(), bills.value(2).toLongLong()});
    bills.finish();
    for (const QList<qint64> &row : std::as_const(rows))
        Sql::exec(
            db,
            QStringLiteral("INSERT OR IGNORE INTO sign_days (user_id, day, bill_id, created_at) VALUES (?, ?, ?, ?)"),
            {row.at(1), dayOf(row.at(2)), row.at(0), row.at(2)});

    // This month: the first member signed on several earlier days but not
    // today; the second member has signed today too.
    const qint64 day = 86400;
    const qint64 bonus = ServiceSettings::value(db, ServiceSettings::SignBonus);
    const QDate today = QDateTime::fromSecsSinceEpoch(now).toLocalTime().date();
    const auto member = [&db](const char *code) {
        return Sql::value(db, QStringLiteral("SELECT id FROM users WHERE code = ?"), {QLatin1String(code)})
            .toLongLong();
    };
    const auto signEarlier = [&](qint64 userId, const QList<int> &daysAgo) {
        for (int ago : daysAgo) {
            const qint64 at = now - ago * day;
            const QDate date = QDateTime::fromSecsSinceEpoch(at).toLocalTime().date();
            if (userId > 0 && date.month() == today.month() && date.year() == today.year()
                && !signedOn(db, userId, dayOf(at)))
                signIn(db, userId, at, bonus);
        }
    };
    signEarlier(member("13800000001"), {1, 2, 5, 6, 8, 12});
    signEarlier(member("13800000002"), {0, 1, 7});
}
