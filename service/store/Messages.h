#pragma once

#include "WireEnums.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

class PushOutlet;
struct RequestContext;

// A member's messages: stored for the message list and pushed to the member's
// devices. Every request that tells a member something calls create().
class Messages
{
public:
    // The codes shared by messages and push notifications.
    using Type = WireMessage::Type;
    using enum WireMessage::Type;

    struct Message
    {
        qint64 userId = 0;
        int type = System;
        qint64 taskId = 0; // the record the message is about
        QString title;
        QString content;
    };

    // Stores an unread message inside the caller's write transaction and, once
    // that transaction commits, pushes it to the devices bound to the member's
    // phone number (nothing is pushed when it rolls back). Answers the
    // message's id.
    static qint64 create(RequestContext &ctx, QSqlDatabase &db, const Message &message);
    // The same for callers outside a request (at: seconds since 1970).
    static qint64 create(QSqlDatabase &db, PushOutlet *outlet, const Message &message, qint64 at);

    // The payload a device receives: "aps" {"alert", "badge", "sound"}, "type", "task_id".
    static QJsonObject payload(int type, qint64 taskId, const QString &alert, qint64 badge);
};
