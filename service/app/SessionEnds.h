#pragma once

#include "PushOutlet.h"

#include <QSqlDatabase>

struct RequestContext;

// A member's session ends when a request replaces or clears the member's
// session token (a newer login, a password change or reset). The devices
// whose push channels were bound with the old session must not go on
// receiving the member's pushes.
class SessionEnds
{
public:
    // Called inside the write transaction that changes the token, before it
    // does (the session that ends is read here): once it commits, the push
    // channels bound with the old session are closed, and a device that
    // binds with it later is told why (nothing happens when it rolls back).
    static void closeChannelsAfterCommit(RequestContext &ctx, QSqlDatabase &db, qint64 userId,
                                         PushOutlet::SessionEnd why);

    SessionEnds() = delete;
};
