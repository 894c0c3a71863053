#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "Wallet/...": the member's balances and activation codes.
class WalletRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply selectByPrimaryKey(RequestContext &ctx);
    static ServiceReply findUserJcode(RequestContext &ctx);
};
