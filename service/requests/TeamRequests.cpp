/*
 * Answers the client's version check with the stored row for the requested version id. It is
 * registered with MemberGuard::open(), and a missing row is refused rather than answered with an
 * empty object.
 */
#include "TeamRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "Sql.h"

#include <QJsonObject>

void TeamRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("team/checkVersion"), &TeamRequests::checkVersion, MemberGuard::open());
}

ServiceReply TeamRequests::checkVersion(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 versionId = in.id(QStringLiteral("versionId"));
    if (!in.ok())
        return in.refusal();
    // Each column is converted to the JSON type the client reads; mandatoryUpdate goes as a
    // number.
    QSqlQuery query =
        Sql::exec(ctx.db, QStringLiteral("SELECT versionNum, url, mandatoryUpdate, content FROM versions WHERE id = ?"),
                  {versionId});
    if (!query.next())
        return ServiceReply::refused(QStringLiteral("没有版本信息"));
    return ServiceReply::ok(QJsonObject{
        {QStringLiteral("versionNum"), query.value(0).toString()},
        {QStringLiteral("url"), query.value(1).toString()},
        {QStringLiteral("mandatoryUpdate"), query.value(2).toInt()},
        {QStringLiteral("content"), query.value(3).toString()},
    });
}
