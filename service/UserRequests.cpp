/*
 * Member login and activation. judgeUserBycp checks a phone number and password digest, then
 * issues a fresh session token whose hash replaces the stored one. Its reply carries the member
 * record built by memberRecord and the plain token. judgeCodeByState spends one activation code to
 * move a member from state 4 to state 1.
 */
#include "UserRequests.h"

#include "Credentials.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"

#include <QSqlRecord>

void UserRequests::registerRoutes(ServiceRouter &router)
{
    router.post(QStringLiteral("user/judgeUserBycp"), &UserRequests::judgeUserBycp, MemberGuard::open());
    router.post(QStringLiteral("user/judgeCodeByState"), &UserRequests::judgeCodeByState);
    // The password-less "user/login?code=" is deliberately not offered: it would
    // hand out any member's record for a phone number alone.
}

QJsonObject UserRequests::memberRecord(QSqlDatabase &db, qint64 userId)
{
    QSqlQuery query = Sql::exec(db, QStringLiteral(
        "SELECT id, code, headImg, nickName, alipayName, email, realName, bankName, bankBranch, bankCode, "
        "bankNumber, alipayNumber, wxnumber, inviteCode, ownCode, inviteMan, last_login, registered_at, "
        "type1, type, state FROM users WHERE id = ?"), {userId});
    QJsonObject record;
    // An unknown id gives an empty object rather than a refusal.
    if (!query.next())
        return record;
    const QSqlRecord row = query.record();
    // These columns are sent as strings and only when not NULL, so an unset field is an absent key
    // rather than an empty value.
    for (const char *name : {"code", "headImg", "nickName", "alipayName", "email", "realName", "bankName",
                             "bankBranch", "bankCode", "bankNumber", "alipayNumber", "wxnumber", "inviteCode",
                             "ownCode"}) {
        const QVariant value = row.value(QLatin1String(name));
        if (!value.isNull())
            record.insert(QLatin1String(name), value.toString());
    }
    // lastTime is left out while last_login is NULL; regTime, type1, type and state are always
    // present, with the times formatted by ServiceTime::text.
    record.insert(QStringLiteral("userId"), row.value(QStringLiteral("id")).toLongLong());
    if (!row.value(QStringLiteral("inviteMan")).isNull())
        record.insert(QStringLiteral("inviteMan"), row.value(QStringLiteral("inviteMan")).toLongLong());
    if (!row.value(QStringLiteral("last_login")).isNull())
        record.insert(QStringLiteral("lastTime"), ServiceTime::text(row.value(QStringLiteral("last_login")).toLongLong()));
    record.insert(QStringLiteral("regTime"), ServiceTime::text(row.value(QStringLiteral("registered_at")).toLongLong()));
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
    // The phone number is matched against the users.code column.
    QSqlQuery query = Sql::exec(ctx.db, QStringLiteral("SELECT id, password FROM users WHERE code = ?"), {code});
    const bool found = query.next();
    // With no row, userId stays 0 and stored stays empty, and verify never matches an empty stored
    // form.
    const qint64 userId = found ? query.value(0).toLongLong() : 0;
    const QString stored = found ? query.value(1).toString() : QString();
    query.finish();
    // An unknown number costs the same check as a wrong password.
    if (!Credentials::verify(stored, pwd) || !found)
        return ServiceReply::refused(wrong);

    // A new login replaces the member's token: an older session stops working.
    const QString token = Credentials::newToken();
    // Only the token's SHA-256 hex is stored, which requireSession later compares against; the
    // plain token leaves only in the reply.
    ctx.database.write([&](QSqlDatabase &db) {
        Sql::exec(db, QStringLiteral("UPDATE users SET token_hash = ?, last_login = ? WHERE id = ?"),
                  {QString::fromLatin1(Credentials::tokenHash(token)), ctx.nowSecs(), userId});
        return true;
    });
    // isSetPwd is true whenever pay_password is not NULL, read after the write on this request's
    // connection.
    const bool isSetPwd = !Sql::value(ctx.db, QStringLiteral("SELECT pay_password FROM users WHERE id = ?"),
                                      {userId}).isNull();
    return ServiceReply::ok(memberRecord(ctx.db, userId), QStringLiteral("登录成功"),
                            {{QStringLiteral("token"), token}, {QStringLiteral("isSetPwd"), isSetPwd}});
}

ServiceReply UserRequests::judgeCodeByState(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;

    // The closure returns the refusal text, or std::nullopt once the activation has been written.
    return ctx.writeUnlessRefused(QStringLiteral("帐号已激活"), [&](QSqlDatabase &db) -> std::optional<QString> {
        QSqlQuery row = Sql::exec(db, QStringLiteral("SELECT state, activation_codes FROM users WHERE id = ?"), {userId});
        row.next();
        const int state = row.value(0).toInt();
        const qint64 codes = row.value(1).toLongLong();
        row.finish();
        // Only state 4 can be activated. The state change and the spent code are one UPDATE, so a
        // member with 3 codes ends with 2 and state 1.
        if (state != 4)
            return QStringLiteral("帐号已激活，无需再次激活");
        if (codes < 1)
            return QStringLiteral("您还没有激活码");
        Sql::exec(db, QStringLiteral("UPDATE users SET state = 1, activation_codes = activation_codes - 1 WHERE id = ?"),
                  {userId});
        return std::nullopt;
    });
}
