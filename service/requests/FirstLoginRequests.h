#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "artical/UserCompleteInformation": the data counterparts pay to, given once
// by a member who has none yet.
class FirstLoginRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply completeInformation(RequestContext &ctx);
};
