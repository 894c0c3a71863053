#include "UserRequests.h"

#include "Credentials.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "SessionEnds.h"
#include "ServiceTime.h"
#include "Sql.h"
#include "Stock.h"

#include <QSqlRecord>

#include <algorithm>

void UserRequests::registerRoutes(ServiceRouter &router)
{
    router.post(QStringLiteral("user/judgeUserBycp"), &UserRequests::judgeUserBycp, MemberGuard::open());
    router.post(QStringLiteral("user/judgeCodeByState"), &UserRequests::judgeCodeByState);
    // The password-less "user/login?code=" would hand out any member's record
    // for a phone number alone: it is answered, and refused.
    router.get(QStringLiteral("user/login"), &UserRequests::loginByPhone, MemberGuard::open());
}

ServiceReply UserRequests::loginByPhone(RequestContext &ctx)
{
    Q_UNUSED(ctx)
    return ServiceReply::refused(QStringLiteral("请使用手机号和密码登录"));
}

QJsonObject UserRequests::memberRecord(QSqlDatabase &db, qint64 userId)
{
    QSqlQuery query = Sql::exec(
        db,
        QStringLiteral(
            "SELECT id, code, headImg, nickName, alipayName, email, realName, bankName, bankBranch, bankCode, "
            "bankNumber, alipayNumber, wxnumber, inviteCode, ownCode, inviteMan, last_login, registered_at, "
            "type1, type, state FROM users WHERE id = ?"),
        {userId});
    QJsonObject record;
    if (!query.next())
        return record;
    const QSqlRecord row = query.record();
    for (const char *name : {"code", "headImg", "nickName", "alipayName", "email", "realName", "bankName", "bankBranch",
                             "bankCode", "bankNumber", "alipayNumber", "wxnumber", "inviteCode", "ownCode"}) {
        const QVariant value = row.value(QLatin1String(name));
        if (!value.isNull())
            record.insert(QLatin1String(name), value.toString());
    }
    record.insert(QStringLiteral("userId"), row.value(QStringLiteral("id")).toLongLong());
    if (!row.value(QStringLiteral("inviteMan")).isNull())
        record.insert(QStringLiteral("inviteMan"), row.value(QStringLiteral("inviteMan")).toLongLong());
    if (!row.value(QStringLiteral("last_login")).isNull())
        record.insert(QStringLiteral("lastTime"),
                      ServiceTime::text(row.value(QStringLiteral("last_login")).toLongLong()));
    record.insert(QStringLiteral("regTime"),
                  ServiceTime::text(row.value(QStringLiteral("registered_at")).toLongLong()));
    record.insert(QStringLiteral("type1"), row.value(QStringLiteral("type1")).toLongLong());
    record.insert(QStringLiteral("type"), row.value(QStringLiteral("type")).toLongLong());
    record.insert(QStringLiteral("state"), row.value(QStringLiteral("state")).toLongLong());
    return record;
}

ServiceReply UserRequests::judgeUserBycp(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const QString code = in.text(QStringLiteral("code"), 32);
    const QString pwd = in.text(QStringLiteral("pwd"), 64);
    if (!in.ok())
        return in.refusal();

    const QString wrong = QStringLiteral("手机号或密码错误");
    const qint64 now = ctx.nowSecs();
    const auto lockedText = [](qint64 seconds) {
        return QStringLiteral("该手机号登录失败次数过多，请%1分钟后再试").arg(qMax<qint64>(1, (seconds + 59) / 60));
    };
    // A locked number is refused whatever the password, without checking it.
    const qint64 lockedUntil =
        Sql::value(ctx.db, QStringLiteral("SELECT locked_until FROM login_failures WHERE code = ?"), {code})
            .toLongLong();
    if (lockedUntil > now)
        return ServiceReply::refused(lockedText(lockedUntil - now));

    QSqlQuery query = Sql::exec(ctx.db, QStringLiteral("SELECT id, password FROM users WHERE code = ?"), {code});
    const bool found = query.next();
    const qint64 userId = found ? query.value(0).toLongLong() : 0;
    const QString stored = found ? query.value(1).toString() : QString();
    query.finish();
    // An unknown number costs the same check as a wrong password, and counts
    // the same towards its lock.
    if (!Credentials::verify(stored, pwd) || !found) {
        const qint64 lockSeconds = recordFailedLogin(ctx, code);
        ServiceReply reply = ServiceReply::refused(lockSeconds > 0 ? lockedText(lockSeconds) : wrong);
        reply.holdMs =
            int(std::clamp<qint64>(ServiceSettings::value(ctx.db, ServiceSettings::LoginFailureDelayMs), 0, 5000));
        return reply;
    }
    if (Sql::value(ctx.db, QStringLiteral("SELECT 1 FROM login_failures WHERE code = ?"), {code}).isValid()) {
        ctx.database.write([&](QSqlDatabase &db) {
            Sql::exec(db, QStringLiteral("DELETE FROM login_failures WHERE code = ?"), {code});
            return true;
        });
    }

    // A new login replaces the member's token: an older session stops working.
    const QString token = Credentials::newToken();
    ctx.database.write([&](QSqlDatabase &db) {
        SessionEnds::closeChannelsAfterCommit(ctx, db, userId, PushOutlet::SessionEnd::NewerLogin);
        Sql::exec(db, QStringLiteral("UPDATE users SET token_hash = ?, last_login = ? WHERE id = ?"),
                  {QString::fromLatin1(Credentials::tokenHash(token)), ctx.nowSecs(), userId});
        return true;
    });
    const bool isSetPwd =
        !Sql::value(ctx.db, QStringLiteral("SELECT pay_password FROM users WHERE id = ?"), {userId}).isNull();
    return ServiceReply::ok(memberRecord(ctx.db, userId), QStringLiteral("登录成功"),
                            {{QStringLiteral("token"), token}, {QStringLiteral("isSetPwd"), isSetPwd}});
}

qint64 UserRequests::recordFailedLogin(RequestContext &ctx, const QString &code)
{
    const qint64 now = ctx.nowSecs();
    qint64 lockSeconds = 0;
    ctx.database.write([&](QSqlDatabase &db) {
        const qint64 window = ServiceSettings::value(db, ServiceSettings::LoginLockSeconds);
        const qint64 maxFailures = ServiceSettings::value(db, ServiceSettings::LoginMaxFailures);
        // Windows that have run out, for any number, so guesses at many
        // numbers leave no lasting rows.
        Sql::exec(db, QStringLiteral("DELETE FROM login_failures WHERE window_start <= ? AND locked_until <= ?"),
                  {now - window, now});
        QSqlQuery row = Sql::exec(db, QStringLiteral("SELECT failures FROM login_failures WHERE code = ?"), {code});
        const qint64 failures = (row.next() ? row.value(0).toLongLong() : 0) + 1;
        row.finish();
        if (failures >= maxFailures) {
            lockSeconds = window;
            Sql::exec(
                db,
                QStringLiteral("INSERT OR REPLACE INTO login_failures (code, failures, window_start, locked_until) "
                               "VALUES (?, 0, ?, ?)"),
                {code, now, now + window});
        } else if (failures == 1) {
            Sql::exec(
                db,
                QStringLiteral("INSERT OR REPLACE INTO login_failures (code, failures, window_start, locked_until) "
                               "VALUES (?, 1, ?, 0)"),
                {code, now});
        } else {
            Sql::exec(db, QStringLiteral("UPDATE login_failures SET failures = ? WHERE code = ?"), {failures, code});
        }
        return true;
    });
    return lockSeconds;
}

ServiceReply UserRequests::judgeCodeByState(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;

    return ctx.writeUnlessRefused(QStringLiteral("帐号已激活"), [&](QSqlDatabase &db) -> std::optional<QString> {
        const int state = Sql::value(db, QStringLiteral("SELECT state FROM users WHERE id = ?"), {userId}).toInt();
        if (state != 4)
            return QStringLiteral("帐号已激活，无需再次激活");
        if (!Stock::useCode(db, userId, ctx.nowSecs()))
            return QStringLiteral("您还没有激活码");
        Sql::exec(db, QStringLiteral("UPDATE users SET state = 1 WHERE id = ?"), {userId});
        return std::nullopt;
    });
}
