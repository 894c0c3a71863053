/*
 * Each check reads one column of the member's users row and turns a failed condition into the
 * reply to send, leaving std::nullopt when it passes, so callers return the first refusal and
 * carry on otherwise. requirePayingMember chains the session, activity and pay-password checks.
 * readMember parses the userId field before asking whether that member exists.
 */
#include "MemberGuard.h"

#include "Credentials.h"
#include "RequestFields.h"
#include "Sql.h"

std::optional<ServiceReply> MemberGuard::requireMember(RequestContext &ctx, qint64 userId)
{
    // A missing member shows up as a value that is not valid, because no row matched the id.
    if (!Sql::value(ctx.db, QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {userId}).isValid())
        return ServiceReply::refused(QStringLiteral("用户不存在"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requireSession(RequestContext &ctx, qint64 userId, const QString &token)
{
    const QVariant stored = Sql::value(ctx.db, QStringLiteral("SELECT token_hash FROM users WHERE id = ?"), {userId});
    const QByteArray expected = stored.toByteArray();
    // An empty token or an empty stored hash refuses before any comparison, so a member whose
    // token_hash was never set matches no token. Otherwise the token's SHA-256 hex from tokenHash
    // is compared with the stored hash without an early exit.
    if (token.isEmpty() || expected.isEmpty()
        || !Credentials::constantTimeEquals(Credentials::tokenHash(token), expected))
        return ServiceReply::envelope(ReplyStatus::LoginAgain, QStringLiteral("登录已失效，请重新登录"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requireActive(RequestContext &ctx, qint64 userId)
{
    const QVariant state = Sql::value(ctx.db, QStringLiteral("SELECT state FROM users WHERE id = ?"), {userId});
    if (!state.isValid())
        return ServiceReply::refused(QStringLiteral("用户不存在"));
    // Only states 0 and 4 are refused, each with its own text; every other state counts as active.
    if (state.toInt() == 0)
        return ServiceReply::refused(QStringLiteral("请先完善个人资料"));
    if (state.toInt() == 4)
        return ServiceReply::refused(QStringLiteral("您的帐号未激活，请先激活"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requirePayPassword(RequestContext &ctx, qint64 userId, const QString &payPwd)
{
    const QVariant stored = Sql::value(ctx.db, QStringLiteral("SELECT pay_password FROM users WHERE id = ?"), {userId});
    // A NULL column and an empty string both mean no second-level password is set.
    if (stored.isNull() || stored.toString().isEmpty())
        return ServiceReply::refused(QStringLiteral("请先设置二级密码"));
    if (!Credentials::verify(stored.toString(), payPwd))
        return ServiceReply::refused(QStringLiteral("二级密码错误"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requirePayingMember(RequestContext &ctx, qint64 userId, const QString &token,
                                                             const QString &payPwd)
{
    // Each step returns its refusal at once, so a stale session is reported before an inactive
    // account, and the password is compared only when both pass.
    if (auto refusal = requireSession(ctx, userId, token))
        return refusal;
    if (auto refusal = requireActive(ctx, userId))
        return refusal;
    return requirePayPassword(ctx, userId, payPwd);
}

std::optional<ServiceReply> MemberGuard::readMember(RequestContext &ctx, qint64 &userId)
{
    RequestFields in(ctx.request);
    userId = in.id(QStringLiteral("userId"));
    // A missing or malformed userId refuses before the database is asked.
    if (!in.ok())
        return in.refusal();
    return requireMember(ctx, userId);
}
