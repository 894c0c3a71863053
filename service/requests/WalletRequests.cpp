/*
 * Reads a member's wallet balances and unused activation-code count. selectByPrimaryKey looks up
 * the wallets row for the given user id and refuses when there is none. findUserJcode passes
 * MemberGuard::requireMember first and then answers the count from Stock.
 */
#include "WalletRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "Sql.h"
#include "Stock.h"

#include <QJsonObject>

void WalletRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("Wallet/selectByPrimaryKey"), &WalletRequests::selectByPrimaryKey);
    router.post(QStringLiteral("Wallet/findUserJcode"), &WalletRequests::findUserJcode);
}

ServiceReply WalletRequests::selectByPrimaryKey(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    if (!in.ok())
        return in.refusal();
    QSqlQuery query =
        Sql::exec(ctx.db, QStringLiteral("SELECT balance, interest, bonus FROM wallets WHERE user_id = ?"), {userId});
    // A missing wallet row is answered as an unknown member.
    if (!query.next())
        return ServiceReply::refused(QStringLiteral("用户不存在"));
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("userId"), userId},
        {QStringLiteral("balance"), query.value(0).toLongLong()},
        {QStringLiteral("interest"), query.value(1).toLongLong()},
        {QStringLiteral("bonus"), query.value(2).toLongLong()},
    });
}

ServiceReply WalletRequests::findUserJcode(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;
    // The reply's data is the count itself, not wrapped in an object.
    return ServiceReply::ok(Stock::unusedCodes(ctx.db, userId));
}
