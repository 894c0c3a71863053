/*
 * Serves the unread-message count and lets other request families add messages to the messages
 * table.
 */
#include "MessageRequests.h"

#include "MemberGuard.h"
#include "ServiceRouter.h"
#include "Sql.h"

void MessageRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("message/findNewsCount"), &MessageRequests::findNewsCount);
}

void MessageRequests::notify(QSqlDatabase &db, qint64 userId, int type, qint64 taskId, const QString &title,
                             const QString &content, qint64 at)
{
    // Every message starts with is_read 0, which is exactly what findNewsCount counts.
    Sql::exec(db, QStringLiteral("INSERT INTO messages (user_id, type, task_id, title, content, created_at, is_read) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 0)"),
              {userId, type, taskId, title, content, at});
}

ServiceReply MessageRequests::findNewsCount(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    // COUNT(*) gives 0 when the member has no unread rows, so the reply always carries a number.
    const qint64 unread = Sql::value(ctx.db, QStringLiteral(
        "SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0"), {userId}).toLongLong();
    return ServiceReply::ok(unread);
}
