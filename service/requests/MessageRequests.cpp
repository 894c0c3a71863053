/*
 * Serves the member's messages: an unread count, a paged list and deletion. selectByPrimaryKey
 * reads one page newest first. On the first page it also marks as read everything that page showed
 * and everything older, using the newest row's time and id as the boundary. delMessById leaves
 * ownership to the route guard and deletes by id.
 */
#include "MessageRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonObject>

void MessageRequests::registerRoutes(ServiceRouter &router)
{
    router.get(QStringLiteral("message/findNewsCount"), &MessageRequests::findNewsCount);
    router.get(QStringLiteral("message/selectByPrimaryKey"), &MessageRequests::selectByPrimaryKey);
    // Only the member the message was sent to may delete it.
    router.get(QStringLiteral("message/delMessById"), &MessageRequests::delMessById,
               MemberGuard::partyTo(QStringLiteral("messageId"), MemberGuard::messageOwner()));
}

ServiceReply MessageRequests::findNewsCount(RequestContext &ctx)
{
    qint64 userId = 0;
    if (auto refusal = MemberGuard::readMember(ctx, userId))
        return *refusal;
    const qint64 unread =
        Sql::value(ctx.db, QStringLiteral("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0"), {userId})
            .toLongLong();
    return ServiceReply::ok(unread);
}

ServiceReply MessageRequests::selectByPrimaryKey(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    const qint64 page = in.integer(QStringLiteral("currentPage"), 1, 1000000);
    // The page size is capped by MaxPageSize, and a currentPage of at most 1000000 keeps the
    // offset small.
    const qint64 pageSize = in.integer(QStringLiteral("pageSize"), 1, MaxPageSize);
    if (!in.ok())
        return in.refusal();
    if (auto refusal = MemberGuard::requireMember(ctx, userId))
        return *refusal;

    // Newest first; the id breaks ties so that pages never overlap.
    QSqlQuery query =
        Sql::exec(ctx.db,
                  QStringLiteral("SELECT id, type, task_id, title, content, created_at FROM messages WHERE user_id = ? "
                                 "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
                  {userId, pageSize, (page - 1) * pageSize});
    QJsonArray rows;
    qint64 newestTime = 0;
    qint64 newestId = 0;
    while (query.next()) {
        // Because the order is descending, the first row read is the newest, and its time and id
        // mark the read boundary.
        if (rows.isEmpty()) {
            newestId = query.value(0).toLongLong();
            newestTime = query.value(5).toLongLong();
        }
        rows.append(QJsonObject{
            {QStringLiteral("messageId"), query.value(0).toLongLong()},
            {QStringLiteral("type"), query.value(1).toInt()},
            {QStringLiteral("taskId"), query.value(2).toLongLong()},
            {QStringLiteral("title"), query.value(3).toString()},
            {QStringLiteral("content"), query.value(4).toString()},
            {QStringLiteral("time"), ServiceTime::text(query.value(5).toLongLong())},
        });
    }
    // The read query is finished before the write starts, which releases its result set.
    query.finish();
    // The list's first page is where the member reads them: what it returned,
    // and everything older, is read. A message created since then is newer
    // than the page's first one and stays unread until the list shows it.
    if (page == 1 && !rows.isEmpty()) {
        ctx.database.write([userId, newestTime, newestId](QSqlDatabase &db) {
            // For example, if the page's first row has created_at 1000 and id 42, older rows
            // become read, and so do rows at 1000 with id up to 42. A row at 1000 with id 43 stays
            // unread.
            Sql::exec(db,
                      QStringLiteral("UPDATE messages SET is_read = 1 WHERE user_id = ? AND is_read = 0 AND "
                                     "(created_at < ? OR (created_at = ? AND id <= ?))"),
                      {userId, newestTime, newestTime, newestId});
            return true;
        });
    }
    return ServiceReply::ok(rows);
}

ServiceReply MessageRequests::delMessById(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 messageId = in.id(QStringLiteral("messageId"));
    if (!in.ok())
        return in.refusal();
    return ctx.writeUnlessRefused(QStringLiteral("删除成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
        // Anything other than exactly one deleted row, such as an id that is already gone, is
        // refused.
        if (Sql::change(db, QStringLiteral("DELETE FROM messages WHERE id = ?"), {messageId}) != 1)
            return QStringLiteral("消息不存在");
        return std::nullopt;
    });
}
