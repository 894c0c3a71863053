#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QJsonObject>

class GuessLock;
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
    // Failed logins per phone number.
    static GuessLock &loginLock();
};
