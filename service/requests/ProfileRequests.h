#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// The member's own profile changes: the nickname, the Alipay nickname and the
// phone number reserved at the bank (one path for all three), and the avatar.
class ProfileRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The folder the avatars are stored in (the demo avatar's too).
    static constexpr const char *kAvatarFolder = "head";

private:
    static ServiceReply updateUserNickName(RequestContext &ctx);
    static ServiceReply updateUserImg(RequestContext &ctx);
};
