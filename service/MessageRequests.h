#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "message/...": the member's messages.
class MessageRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // Adds an unread message for the member (inside the caller's transaction).
    // `type` is the message type shared with push notifications; `taskId` names
    // the record it is about.
    static void notify(QSqlDatabase &db, qint64 userId, int type, qint64 taskId, const QString &title,
                       const QString &content, qint64 at);

private:
    static ServiceReply findNewsCount(RequestContext &ctx);
};
