#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QJsonArray>

class ServiceRouter;

// The member's money as the finance tab reads it: the month's sums with the
// balances and stock ("Wallet/financePage"), the bills filtered by balance
// ("bill/selectBill"), every bill page by page ("user/findBillByUserId") and
// one bill ("bill/billDetail"), all from the ledger.
class FinanceRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply financePage(RequestContext &ctx);
    static ServiceReply selectBill(RequestContext &ctx);
    static ServiceReply findBillByUserId(RequestContext &ctx);
    static ServiceReply billDetail(RequestContext &ctx);
    // The member's bills of one filter (4: all), newest first.
    static QJsonArray bills(RequestContext &ctx, qint64 userId, qint64 filter, qint64 limit, qint64 offset);
};
