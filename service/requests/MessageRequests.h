#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "message/...": the member's messages (Messages creates them).
class MessageRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The most a page may ask for.
    static constexpr qint64 MaxPageSize = 50;

private:
    static ServiceReply findNewsCount(RequestContext &ctx);
    static ServiceReply selectByPrimaryKey(RequestContext &ctx);
    static ServiceReply delMessById(RequestContext &ctx);
};
