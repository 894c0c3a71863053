#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "team/...": the version check (and later the member's team).
class TeamRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply checkVersion(RequestContext &ctx);
};
