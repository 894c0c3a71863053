/*
 * Handles sign-up by invitation and the inviter's view of their team. selectTeam counts every
 * member below the caller with a recursive query and lists the direct invitees. shareCode hands
 * out the next member number, together with a share link carrying the caller's own number.
 * inviteUser registers a friend under a member, accepting only the number nextOwnCode yields at
 * that moment. The banner image is read once per process and then kept.
 */
#include "InviteRequests.h"

#include "Credentials.h"
#include "FieldRules.h"
#include "MemberGuard.h"
#include "NewMember.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceImages.h"
#include "ServiceRouter.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

void InviteRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("team/selectTeam"), &InviteRequests::selectTeam);
    router.get(QStringLiteral("user/shareCode"), &InviteRequests::shareCode);
    router.get(QStringLiteral("user/inviteUser"), &InviteRequests::inviteUser);
}

QString InviteRequests::shareAddress(const QString &ownCode)
{
    QUrl url(QStringLiteral("https://downloads.example.com/member-client"));
    // Percent-encoding the member number keeps any character in it from ending or splitting the
    // query.
    url.setQuery(QStringLiteral("invite=") + QString::fromLatin1(QUrl::toPercentEncoding(ownCode)));
    return url.toString(QUrl::FullyEncoded);
}

ServiceReply InviteRequests::selectTeam(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    // Everyone invited under the member, at any depth (a member is invited once,
    // so the tree holds no cycles).
    const qint64 teamNumber =
        Sql::value(ctx.db,
                   QStringLiteral(
                       "WITH RECURSIVE team(id) AS (SELECT id FROM users WHERE inviteMan = ? "
                       "UNION SELECT u.id FROM users u JOIN team t ON u.inviteMan = t.id) SELECT COUNT(*) FROM team"),
                   {userId})
            .toLongLong();
    // Lists direct invitees only, oldest first, with the id deciding between equal registration
    // times.
    QSqlQuery first = Sql::exec(
        ctx.db,
        QStringLiteral(
            "SELECT code, headImg, nickName, ownCode FROM users WHERE inviteMan = ? ORDER BY registered_at, id"),
        {userId});
    QJsonArray list;
    while (first.next()) {
        QJsonObject row{{QStringLiteral("code"), first.value(0).toString()},
                        {QStringLiteral("ownCode"), first.value(3).toString()}};
        // A NULL avatar or nickname is left out of the row rather than sent as an empty value.
        if (!first.value(1).isNull())
            row.insert(QStringLiteral("headImg"), first.value(1).toString());
        if (!first.value(2).isNull())
            row.insert(QStringLiteral("nickName"), first.value(2).toString());
        list.append(row);
    }
    first.finish();
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("teamNumber"), teamNumber},
        {QStringLiteral("firstNumber"), list.size()},
        {QStringLiteral("list2"), list},
    });
}

ServiceReply InviteRequests::shareCode(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    const QString own =
        Sql::value(ctx.db, QStringLiteral("SELECT ownCode FROM users WHERE id = ?"), {userId}).toString();
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("inviteCode"), NewMember::nextOwnCode(ctx.db)},
        {QStringLiteral("share_address"), shareAddress(own)},
    });
}

ServiceReply InviteRequests::inviteUser(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const QString ownCode = in.text(QStringLiteral("ownCode"), 32);
    const QString code = in.text(QStringLiteral("code"), 32);
    const QString pwd = in.text(QStringLiteral("pwd"), 64);
    if (!in.ok())
        return in.refusal();
    // All format checks run before the database write, so malformed input never reaches it.
    if (!FieldRules::isElevenDigits(code))
        return ServiceReply::refused(QStringLiteral("请输入11位手机号码"));
    if (!FieldRules::isIssuedMemberNumber(ownCode))
        return ServiceReply::refused(QStringLiteral("好友编号不正确，请重新进入本页"));
    if (!FieldRules::isPasswordDigest(pwd))
        return ServiceReply::refused(QStringLiteral("密码格式不正确"));

    return ctx.writeUnlessRefused(QStringLiteral("邀请成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        // The phone number is the login code, so each number can register only one account.
        if (Sql::value(db, QStringLiteral("SELECT 1 FROM users WHERE code = ?"), {code}).isValid())
            return QStringLiteral("该手机号已注册");
        // Only the number "user/shareCode" hands out now: any other would
        // leave a gap or, far ahead, move every later number past its format.
        if (ownCode != NewMember::nextOwnCode(db)) {
            if (Sql::value(db, QStringLiteral("SELECT 1 FROM users WHERE ownCode = ?"), {ownCode}).isValid())
                return QStringLiteral("好友编号已被使用，请重新进入本页");
            return QStringLiteral("好友编号不正确，请重新进入本页");
        }
        // The friend completes the first-login data at the first login.
        NewMember::create(db, code, Credentials::protect(pwd), ownCode, ctx.nowSecs(), userId);
        return std::nullopt;
    });
}

QByteArray InviteRequests::banner()
{
    // A function-local static is initialised once, on the first call, and is served from memory
    // after that.
    static const QByteArray png = ServiceImages::read(QStringLiteral("invite-banner.png"));
    return png;
}
