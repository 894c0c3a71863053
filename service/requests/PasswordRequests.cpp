#include "PasswordRequests.h"

#include "Credentials.h"
#include "MemberGuard.h"
#include "NewMember.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "SessionEnds.h"
#include "SmsRequests.h"
#include "Sql.h"

#include <QRegularExpression>

namespace {
// The phone number and the password digest every password request carries.
std::optional<ServiceReply> readCodeAndPwd(RequestFields &in, QString &code, QString &pwd)
{
    code = in.text(QStringLiteral("code"), 32);
    pwd = in.text(QStringLiteral("pwd"), 64);
    if (!in.ok())
        return in.refusal();
    if (!Credentials::isClientDigest(pwd))
        return ServiceReply::badRequest(QStringLiteral("pwd: not a password digest"));
    return std::nullopt;
}
} // namespace

void PasswordRequests::registerRoutes(ServiceRouter &router)
{
    router.post(QStringLiteral("team/ForgetPwd"), &PasswordRequests::forgetPwd, MemberGuard::open());
    router.post(QStringLiteral("user/register"), &PasswordRequests::registerMember, MemberGuard::open());
    router.post(QStringLiteral("user/UpdateUserPwd"), &PasswordRequests::updateUserPwd);
}

ServiceReply PasswordRequests::forgetPwd(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString code, pwd;
    if (auto refusal = readCodeAndPwd(in, code, pwd))
        return *refusal;

    const QString stored = Credentials::protect(pwd);
    return ctx.writeUnlessRefused(
        QStringLiteral("密码重置成功，请使用新密码登录"), [&](QSqlDatabase &db) -> std::optional<QString> {
            const QVariant userId = Sql::value(db, QStringLiteral("SELECT id FROM users WHERE code = ?"), {code});
            // The proof is looked at before the number's membership is told.
            if (!SmsRequests::spendVerification(db, code, ctx.nowSecs()))
                return SmsRequests::notVerifiedText();
            if (!userId.isValid())
                return QStringLiteral("该手机号尚未注册");
            // Whoever held the old password loses the session it opened.
            SessionEnds::closeChannelsAfterCommit(ctx, db, userId.toLongLong(), PushOutlet::SessionEnd::PasswordChanged);
            Sql::exec(db, QStringLiteral("UPDATE users SET password = ?, token_hash = NULL WHERE id = ?"),
                      {stored, userId});
            Sql::exec(db, QStringLiteral("DELETE FROM login_failures WHERE code = ?"), {code});
            return std::nullopt;
        });
}

ServiceReply PasswordRequests::registerMember(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString code, pwd;
    if (auto refusal = readCodeAndPwd(in, code, pwd))
        return *refusal;
    static const QRegularExpression elevenDigits(QStringLiteral("^1\\d{10}$"));
    if (!elevenDigits.match(code).hasMatch())
        return ServiceReply::refused(QStringLiteral("手机号码格式不正确"));

    const QString stored = Credentials::protect(pwd);
    return ctx.writeUnlessRefused(QStringLiteral("注册成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        if (!SmsRequests::spendVerification(db, code, ctx.nowSecs()))
            return SmsRequests::notVerifiedText();
        if (Sql::value(db, QStringLiteral("SELECT 1 FROM users WHERE code = ?"), {code}).isValid())
            return QStringLiteral("该手机号已注册");
        // A new member starts without the first-login data.
        NewMember::create(db, code, stored, NewMember::nextOwnCode(db), ctx.nowSecs());
        return std::nullopt;
    });
}

ServiceReply PasswordRequests::updateUserPwd(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString code, pwd;
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 type = in.optionalInteger(QStringLiteral("type"), 0, 1, 0);
    if (auto refusal = readCodeAndPwd(in, code, pwd))
        return *refusal;

    const QString stored = Credentials::protect(pwd);
    const bool secondLevel = type == 1;
    return ctx.writeUnlessRefused(
        secondLevel ? QStringLiteral("二级密码设置成功") : QStringLiteral("密码修改成功，请重新登录"),
        [&](QSqlDatabase &db) -> std::optional<QString> {
            const QString own =
                Sql::value(db, QStringLiteral("SELECT code FROM users WHERE id = ?"), {userId}).toString();
            if (own != code)
                return QStringLiteral("手机号码与当前帐号不符");
            // The session alone is not enough: whoever holds a token (a stolen
            // one, or a phone left signed in) must also hold the number.
            if (!SmsRequests::spendVerification(db, code, ctx.nowSecs()))
                return SmsRequests::notVerifiedText();
            if (secondLevel) {
                Sql::exec(db, QStringLiteral("UPDATE users SET pay_password = ? WHERE id = ?"), {stored, userId});
                // A new password, proven by the number, is not held back by guesses at the old one.
                Sql::exec(db, QStringLiteral("DELETE FROM pay_pwd_failures WHERE user_id = ?"), {userId});
            } else {
                // The client logs the member out; the session ends here too.
                SessionEnds::closeChannelsAfterCommit(ctx, db, userId, PushOutlet::SessionEnd::PasswordChanged);
                Sql::exec(db, QStringLiteral("UPDATE users SET password = ?, token_hash = NULL WHERE id = ?"),
                          {stored, userId});
            }
            return std::nullopt;
        });
}
