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

void ShopRequests::seedDemo(QSqlDatabase &db)
{
    const QString insert = QStringLiteral("INSERT INTO shops (id, name, qq, wx, tel) VALUES (?, ?, ?, ?, ?)");
    const QVariant none;
    Sql::exec(db, insert,
              {1, QStringLiteral("会员服务中心"), QStringLiteral("800012345"), QStringLiteral("vlm_service"),
               QStringLiteral("4008001234")});
    Sql::exec(db, insert, {2, QStringLiteral("电话客服"), none, none, QStringLiteral("4008005678")});
    Sql::exec(db, insert,
              {3, QStringLiteral("微信客服"), QString(""), QStringLiteral("vlm_help"), QStringLiteral("4008009012")});
    Sql::exec(db, insert, {4, QStringLiteral("暂无联系方式"), none, none, none});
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
    for (const char *kind : {"qq", "wx", "tel"}) {
        const QVariant value = row.value(QLatin1String(kind));
        if (!value.isNull())
            shop.insert(QLatin1String(kind), value.toString());
    }
    return ServiceReply::ok(shop);
}
