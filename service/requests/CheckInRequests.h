#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QSqlDatabase>

class ServiceRouter;

// "sign/...": the daily sign-in, a check-in (not the request signature). A member signs in once per local calendar
// day; each sign-in books its bonus through the ledger in the same
// transaction, so the signed days and the sign-in bills never disagree.
class CheckInRequests
{
public:
    static void registerRoutes(ServiceRouter &router);
    // The demo members' signed days: one for each sign-in bill of their
    // history, and a few more this month (the second member has signed today).
    static void seedDemo(QSqlDatabase &db, qint64 now);

    // The local calendar day of a moment, as the days are kept: "yyyy-MM-dd".
    static QString dayOf(qint64 secondsSinceEpoch);

private:
    static ServiceReply userSignTime(RequestContext &ctx);
    static ServiceReply insertOneSign(RequestContext &ctx);
};
