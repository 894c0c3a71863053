#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// The member's money as the finance tab reads it: the month's sums with the
// balances and stock ("Wallet/financePage"), the bills filtered by balance
// ("bill/selectBill") and one bill ("bill/billDetail"), all from the ledger.
class FinanceRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply financePage(RequestContext &ctx);
    static ServiceReply selectBill(RequestContext &ctx);
    static ServiceReply billDetail(RequestContext &ctx);
};
