/*
 * Handles password login, account activation with an activation code, and a phone-only login that
 * always refuses. Login passes through a per-number GuessLock: admit the try, compare the
 * password, then report it as wrong() or right(). A successful login writes a new token hash and
 * login time in one write, which also asks SessionEnds to close the member's channels after the
 * commit. It then answers memberRecord with the plain token. memberRecord is public and builds the
 * client's member object from the users row.
 */
#include "UserRequests.h"

#include "Credentials.h"
#include "GuessLock.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "ServiceTime.h"
#include "SessionEnds.h"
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

// An unknown id gives an empty object. Null text columns and inviteMan are left out, not sent
// empty; regTime, type1, type and state are always present.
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
    // Each name is both the selected column and the client's field name, so renaming one means
    // renaming the other.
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

// A function-local static: one lock for every login, built on the first call and initialised once
// even under concurrent first calls.
GuessLock &UserRequests::loginLock()
{
    static GuessLock lock("login_failures", "code", ServiceSettings::LoginMaxFailures,
                          ServiceSettings::LoginLockSeconds);
    return lock;
}

ServiceReply UserRequests::judgeUserBycp(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const QString code = in.text(QStringLiteral("code"), 32);
    const QString pwd = in.text(QStringLiteral("pwd"), 64);
    if (!in.ok())
        return in.refusal();

    const auto lockedText = [](qint64 seconds) {
        return GuessLock::minutesText(QStringLiteral("该手机号登录失败次数过多"), seconds);
    };
    // A locked number is refused whatever the password, without checking it;
    // so are tries beyond what the lock allows while earlier ones are compared.
    GuessLock::Try attempt = loginLock().admit(ctx.database, code, ctx.nowSecs());
    if (!attempt.admitted())
        return ServiceReply::refused(attempt.lockedFor() > 0 ? lockedText(attempt.lockedFor())
                                                             : QStringLiteral("请求过于频繁，请稍后再试"));

    QSqlQuery query = Sql::exec(ctx.db, QStringLiteral("SELECT id, password FROM users WHERE code = ?"), {code});
    const bool found = query.next();
    // When no row is found, userId is 0 and stored is empty.
    const qint64 userId = found ? query.value(0).toLongLong() : 0;
    const QString stored = found ? query.value(1).toString() : QString();
    query.finish();
    // An unknown number costs the same check as a wrong password, and counts
    // the same towards its lock.
    if (!Credentials::verify(stored, pwd) || !found) {
        // Answers the lock time when this try locked the number, and then the reply carries the
        // locked text.
        const qint64 lockSeconds = attempt.wrong();
        ServiceReply reply =
            ServiceReply::refused(lockSeconds > 0 ? lockedText(lockSeconds) : QStringLiteral("手机号或密码错误"));
        // The delay setting is clamped to 0..5000 ms, so a stored 8000 gives 5000 and -1 gives 0.
        reply.holdMs =
            int(std::clamp<qint64>(ServiceSettings::value(ctx.db, ServiceSettings::LoginFailureDelayMs), 0, 5000));
        return reply;
    }

    // The right password ends the count.
    attempt.right();

    // A new login replaces the member's token: an older session stops working.
    const QString token = Credentials::newToken();
    ctx.database.write([&](QSqlDatabase &db) {
        SessionEnds::closeChannelsAfterCommit(ctx, db, userId, PushOutlet::SessionEnd::NewerLogin);
        // Only the token's hash is stored; the plain token travels only in this reply.
        Sql::exec(db, QStringLiteral("UPDATE users SET token_hash = ?, last_login = ? WHERE id = ?"),
                  {QString::fromLatin1(Credentials::tokenHash(token)), ctx.nowSecs(), userId});
        return true;
    });
    // Read after the write. isSetPwd is true whenever a pay password is stored.
    const bool isSetPwd =
        !Sql::value(ctx.db, QStringLiteral("SELECT pay_password FROM users WHERE id = ?"), {userId}).isNull();
    return ServiceReply::ok(memberRecord(ctx.db, userId), QStringLiteral("登录成功"),
                            {{QStringLiteral("token"), token}, {QStringLiteral("isSetPwd"), isSetPwd}});
}

// Only a member in state 4 can be activated. The code is spent and the state set to 1 in the same
// write, and a member without a code stays in state 4.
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
