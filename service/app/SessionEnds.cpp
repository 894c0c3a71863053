/*
 * Inside the write transaction, reads the member's alias and current token hash, then queues the
 * close of push channels bound with that hash until the commit. Nothing is queued without a push
 * outlet, without a member row, or with an empty alias.
 */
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
    QSqlQuery member = Sql::exec(db, QStringLiteral("SELECT code, token_hash FROM users WHERE id = ?"), {userId});
    if (!member.next())
        return;
    const QString alias = member.value(0).toString();
    const QByteArray ended = member.value(1).toByteArray();
    if (alias.isEmpty())
        return;
    ServiceDatabase::afterCommit([outlet, alias, why, ended] { outlet->endSessions(alias, why, ended); });
}
