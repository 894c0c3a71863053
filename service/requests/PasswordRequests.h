#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// The password requests, each only for a number proven by a text-message code
// just now, and each spends that proof: a found login password
// ("team/ForgetPwd") and a registration ("user/register"), both before login;
// and a change of the login or the second-level password ("user/UpdateUserPwd"),
// which also needs the member's own session and the member's own number.
class PasswordRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

private:
    static ServiceReply forgetPwd(RequestContext &ctx);
    static ServiceReply registerMember(RequestContext &ctx);
    static ServiceReply updateUserPwd(RequestContext &ctx);
};
