#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// A member's provide coupons and activation codes: the stock with its records
// page by page ("user/findUserShareTicket") and the transfer to another member
// ("user/shareTickettoUser").
class StockRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply findUserShareTicket(RequestContext &ctx);
    static ServiceReply shareTickettoUser(RequestContext &ctx);
};
