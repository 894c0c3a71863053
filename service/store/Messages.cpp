/*
 * Stores a member's message in the messages table. When an outlet is given and the member has a
 * code, it also schedules a push for after the caller's transaction commits. The badge is the
 * unread count read after the insert, so it includes the new message.
 */
#include "Messages.h"

#include "PushOutlet.h"
#include "RequestContext.h"
#include "ServiceDatabase.h"
#include "Sql.h"

#include <QJsonObject>

namespace {
// The columns hold text, never NULL: an absent text is stored empty.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

qint64 Messages::create(RequestContext &ctx, QSqlDatabase &db, const Message &message)
{
    return create(db, ctx.push, message, ctx.nowSecs());
}

qint64 Messages::create(QSqlDatabase &db, PushOutlet *outlet, const Message &message, qint64 at)
{
    // A forced logout is listed as a system message: it names no record.
    const int listedType = message.type == ForcedLogout ? int(System) : message.type;
    // Title and content go through notNull because both columns are NOT NULL.
    const qint64 id =
        Sql::insert(db,
                    QStringLiteral("INSERT INTO messages (user_id, type, task_id, title, content, "
                                   "created_at, is_read) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {message.userId, listedType, message.taskId, notNull(message.title), notNull(message.content), at});
    if (!outlet)
        return id;

    const QString alias =
        Sql::value(db, QStringLiteral("SELECT code FROM users WHERE id = ?"), {message.userId}).toString();
    // A member with an empty code keeps the stored message but gets no push.
    if (alias.isEmpty())
        return id;
    const qint64 unread =
        Sql::value(db, QStringLiteral("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0"),
                   {message.userId})
            .toLongLong();
    // The payload keeps the original type, so a forced logout reaches the device as itself
    // although it is listed as System.
    const QJsonObject body = payload(message.type, message.taskId, message.content, unread);
    // The lambda holds its own copies of alias and body, which stay valid until the commit runs
    // it.
    ServiceDatabase::afterCommit([outlet, alias, body] { outlet->deliverToAlias(alias, body); });
    return id;
}

QJsonObject Messages::payload(int type, qint64 taskId, const QString &alert, qint64 badge)
{
    return QJsonObject{
        {QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"), alert},
                                            {QStringLiteral("badge"), badge},
                                            {QStringLiteral("sound"), QStringLiteral("default")}}},
        {QStringLiteral("type"), type},
        {QStringLiteral("task_id"), taskId},
    };
}
