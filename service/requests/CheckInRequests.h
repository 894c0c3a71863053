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
    // Whether `day` is already signed by the member.
    static bool signedOn(QSqlDatabase &db, qint64 userId, const QString &day);
    // Books one sign-in: the bonus bill and the signed day that names it.
    static void signIn(QSqlDatabase &db, qint64 userId, qint64 at, qint64 bonus);

    // The local calendar day of a moment, as the days are kept: "yyyy-MM-dd".
    static QString dayOf(qint64 secondsSinceEpoch);

private:
    static ServiceReply userSignTime(RequestContext &ctx);
    static ServiceReply insertOneSign(RequestContext &ctx);
};
