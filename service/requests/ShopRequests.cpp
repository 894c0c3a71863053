/*
 * Answers an open lookup of one shop by id with its id, its name and whichever of its qq, wx and
 * tel contacts are set.
 */
#include "ShopRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "Sql.h"

#include <QJsonObject>
#include <QSqlRecord>

void ShopRequests::registerRoutes(ServiceRouter &router)
{
    // A shop's service contacts are published to every member: no member's data.
    router.get(QStringLiteral("shop/findShopByShopId"), &ShopRequests::findShopByShopId, MemberGuard::open());
}

ServiceReply ShopRequests::findShopByShopId(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 shopId = in.id(QStringLiteral("shopId"));
    if (!in.ok())
        return in.refusal();
    QSqlQuery query =
        Sql::exec(ctx.db, QStringLiteral("SELECT id, name, qq, wx, tel FROM shops WHERE id = ?"), {shopId});
    if (!query.next())
        return ServiceReply::refused(QStringLiteral("店铺不存在"));
    const QSqlRecord row = query.record();
    QJsonObject shop{{QStringLiteral("shopId"), row.value(QStringLiteral("id")).toLongLong()},
                     {QStringLiteral("name"), row.value(QStringLiteral("name")).toString()}};
    // A NULL contact is left out of the reply. A present but empty one is still sent, as an empty
    // string.
    for (const char *kind : {"qq", "wx", "tel"}) {
        const QVariant value = row.value(QLatin1String(kind));
        if (!value.isNull())
            shop.insert(QLatin1String(kind), value.toString());
    }
    return ServiceReply::ok(shop);
}
