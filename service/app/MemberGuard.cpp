/*
 * Implements the request guards. admit() applies a route's Rule: it finds the member by the
 * token's hash in users, checks any named field against that member, then runs each party query
 * for the record its field names. The require* checks each read one users column and answer a
 * refusal or nothing. Rules are built by value: member(), partyTo() and open() start one, and
 * andPartyTo() copies it with one more party. requirePayingMember chains the session, activity and
 * second-level password checks. The password check goes through one GuessLock shared by every call
 * and keyed by user id.
 */
#include "MemberGuard.h"

#include "Credentials.h"
#include "GuessLock.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceSettings.h"
#include "Sql.h"

#include <QSqlRecord>

std::optional<ServiceReply> MemberGuard::requireMember(RequestContext &ctx, qint64 userId)
{
    // The check rests on an invalid value meaning that no users row has this id.
    if (!Sql::value(ctx.db, QStringLiteral("SELECT 1 FROM users WHERE id = ?"), {userId}).isValid())
        return ServiceReply::refused(QStringLiteral("用户不存在"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requireSession(RequestContext &ctx, qint64 userId, const QString &token)
{
    const QVariant stored = Sql::value(ctx.db, QStringLiteral("SELECT token_hash FROM users WHERE id = ?"), {userId});
    const QByteArray expected = stored.toByteArray();
    // An empty token, or a member with no stored hash, is refused before any comparison, so two
    // empty values never count as a match.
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
    // Only states 0 and 4 are refused here; every other stored state passes.
    if (state.toInt() == 0)
        return ServiceReply::refused(QStringLiteral("请先完善个人资料"));
    if (state.toInt() == 4)
        return ServiceReply::refused(QStringLiteral("您的帐号未激活，请先激活"));
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requirePayPassword(RequestContext &ctx, qint64 userId, const QString &payPwd)
{
    const QVariant stored = Sql::value(ctx.db, QStringLiteral("SELECT pay_password FROM users WHERE id = ?"), {userId});
    // A NULL or empty stored password means none was set; the check stops before the lock, so this
    // counts as no try.
    if (stored.isNull() || stored.toString().isEmpty())
        return ServiceReply::refused(QStringLiteral("请先设置二级密码"));
    // A function-local static, built once on first use, so every request in the process shares its
    // per-key counts of tries being compared.
    static GuessLock lock("pay_pwd_failures", "user_id", ServiceSettings::PayPwdMaxFailures,
                          ServiceSettings::PayPwdLockSeconds);
    const auto lockedText = [](qint64 seconds) {
        return GuessLock::minutesText(QStringLiteral("二级密码错误次数过多"), seconds);
    };
    // A locked password is refused whatever was typed, without checking it;
    // so are tries beyond what the lock allows while earlier ones are compared.
    GuessLock::Try attempt = lock.admit(ctx.database, userId, ctx.nowSecs());
    // A lockedFor() of 0 means the key was too busy rather than locked, which is why the message
    // differs.
    if (!attempt.admitted())
        return ServiceReply::refused(attempt.lockedFor() > 0 ? lockedText(attempt.lockedFor())
                                                             : QStringLiteral("请求过于频繁，请稍后再试"));
    if (!Credentials::verify(stored.toString(), payPwd)) {
        // wrong() counts the try in the database; a positive answer means this very try set the
        // lock, so the member learns the wait at once.
        const qint64 lockSeconds = attempt.wrong();
        return ServiceReply::refused(lockSeconds > 0 ? lockedText(lockSeconds) : QStringLiteral("二级密码错误"));
    }
    // The right password ends the count, as a login does.
    attempt.right();
    return std::nullopt;
}

std::optional<ServiceReply> MemberGuard::requirePayingMember(RequestContext &ctx, qint64 userId, const QString &token,
                                                             const QString &payPwd)
{
    // Stopping at the first refusal means a stale session or an inactive account never reaches the
    // password check, so it costs no guess.
    if (auto refusal = requireSession(ctx, userId, token))
        return refusal;
    if (auto refusal = requireActive(ctx, userId))
        return refusal;
    return requirePayPassword(ctx, userId, payPwd);
}

std::optional<ServiceReply> MemberGuard::readMember(RequestContext &ctx, qint64 &userId)
{
    RequestFields in(ctx.request);
    // The id is read before ok() is checked; on a bad field it is 0, and the refusal is returned
    // instead of being used.
    userId = in.id(QStringLiteral("userId"));
    if (!in.ok())
        return in.refusal();
    return requireMember(ctx, userId);
}

MemberGuard::Rule MemberGuard::Rule::andPartyTo(const QString &field, const QString &sql) const
{
    // Works on a copy, so a chained call leaves the original rule unchanged; adding any party
    // makes the rule not open.
    Rule rule = *this;
    rule.open = false;
    rule.parties.append({field, sql});
    return rule;
}

MemberGuard::Rule MemberGuard::member(const QString &field)
{
    Rule rule;
    rule.memberField = field;
    return rule;
}

MemberGuard::Rule MemberGuard::partyTo(const QString &field, const QString &sql)
{
    return Rule().andPartyTo(field, sql);
}

MemberGuard::Rule MemberGuard::open()
{
    Rule rule;
    rule.open = true;
    return rule;
}

QString MemberGuard::childOrderParties()
{
    return QStringLiteral("SELECT payer_id, payee_id FROM order_children WHERE id = ?");
}

QString MemberGuard::messageOwner()
{
    return QStringLiteral("SELECT user_id FROM messages WHERE id = ?");
}

qint64 MemberGuard::sessionMember(QSqlDatabase &db, const QByteArray &token)
{
    // Empty or over-128-byte tokens answer 0 without a query; the lookup matches the token's hash
    // against token_hash.
    if (token.isEmpty() || token.size() > 128)
        return 0;
    return Sql::value(db, QStringLiteral("SELECT id FROM users WHERE token_hash = ?"),
                      {QString::fromLatin1(Credentials::tokenHash(QString::fromLatin1(token)))})
        .toLongLong();
}

std::optional<ServiceReply> MemberGuard::admit(RequestContext &ctx, const Rule &rule)
{
    // Cleared first, so on every refusal and on open routes the handler sees 0.
    ctx.memberId = 0;
    if (rule.open)
        return std::nullopt;

    // No token, or one that no login handed out (or a newer login replaced):
    // the client's forms lead the member back to the login screen.
    const qint64 memberId = sessionMember(ctx.db, ctx.request.token);
    if (memberId == 0)
        return ServiceReply::envelope(ReplyStatus::LoginAgain, QStringLiteral("登录已失效，请重新登录"));

    const auto stranger = [] {
        return ServiceReply::envelope(ReplyStatus::Refused, QStringLiteral("无权操作他人的帐号或订单"), QJsonValue(),
                                      {}, 403);
    };
    RequestFields in(ctx.request);
    // A field that names the member must equal the token's member: a token of member 7 sent with
    // userId=8 gets the 403 reply.
    if (!rule.memberField.isEmpty()) {
        const qint64 named = in.id(rule.memberField);
        if (!in.ok())
            return in.refusal();
        if (named != memberId)
            return stranger();
    }
    // Every party must pass. Only the first row of each query is read, and no row (a missing
    // record) is refused like someone else's record.
    for (const Party &party : rule.parties) {
        const qint64 recordId = in.id(party.field);
        if (!in.ok())
            return in.refusal();
        QSqlQuery row = Sql::exec(ctx.db, party.sql, {recordId});
        bool isParty = false;
        if (row.next()) {
            // Any non-null column equal to the member is enough: for childOrderParties, matching
            // either payer_id or payee_id passes.
            for (int column = 0; column < row.record().count(); ++column)
                isParty = isParty || (!row.isNull(column) && row.value(column).toLongLong() == memberId);
        }
        if (!isParty)
            return stranger();
    }
    // Set only after every check has passed.
    ctx.memberId = memberId;
    return std::nullopt;
}
