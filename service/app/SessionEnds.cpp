#include "SessionEnds.h"

#include "RequestContext.h"
#include "ServiceDatabase.h"
#include "Sql.h"

void SessionEnds::closeChannelsAfterCommit(RequestContext &ctx, QSqlDatabase &db, qint64 userId,
                                           PushOutlet::SessionEnd why)
{
    PushOutlet *outlet = ctx.push;
    if (!outlet)
        return;
    const QString alias = Sql::value(db, QStringLiteral("SELECT code FROM users WHERE id = ?"), {userId}).toString();
    if (alias.isEmpty())
        return;
    ServiceDatabase::afterCommit([outlet, alias, why] { outlet->endSessions(alias, why); });
}
