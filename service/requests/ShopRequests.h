/*
 * Declares the route holder for the shop contact lookup.
 */
#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QSqlDatabase>

class ServiceRouter;

// "shop/...": a shop's customer-service contacts.
class ShopRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply findShopByShopId(RequestContext &ctx);
};
