#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QJsonObject>

class ServiceRouter;

// "user/...": login and account activation.
class UserRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The member record as the client fills it by field name. Secrets (the
    // password digests, the token) never travel in it.
    static QJsonObject memberRecord(QSqlDatabase &db, qint64 userId);

private:
    static ServiceReply judgeUserBycp(RequestContext &ctx);
    static ServiceReply judgeCodeByState(RequestContext &ctx);
    // The password-less login by phone number: always refused, in words the member can read.
    static ServiceReply loginByPhone(RequestContext &ctx);
    // Counts a failed login for the number; answers how long it is now
    // locked, in seconds (0 while it is not).
    static qint64 recordFailedLogin(RequestContext &ctx, const QString &code);
};
