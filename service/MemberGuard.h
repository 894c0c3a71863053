#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <optional>

// Checks shared by the request families. Each answers nothing when the check
// passes and the refusal to send otherwise.
class MemberGuard
{
public:
    // The member exists.
    static std::optional<ServiceReply> requireMember(RequestContext &ctx, qint64 userId);
    // The token is the one the member's last login handed out. A stale or foreign
    // token asks the member to log in again.
    static std::optional<ServiceReply> requireSession(RequestContext &ctx, qint64 userId, const QString &token);
    // The member has completed the first-login data and is activated.
    static std::optional<ServiceReply> requireActive(RequestContext &ctx, qint64 userId);
    // The member has a second-level password and `payPwd` (the client's digest) matches it.
    static std::optional<ServiceReply> requirePayPassword(RequestContext &ctx, qint64 userId, const QString &payPwd);
    // What moving money asks, in this order: the member's own session, an
    // active account and the second-level password.
    static std::optional<ServiceReply> requirePayingMember(RequestContext &ctx, qint64 userId, const QString &token,
                                                           const QString &payPwd);
    // For requests about a member and nothing else: reads the field "userId"
    // into `userId` and checks that member exists.
    static std::optional<ServiceReply> readMember(RequestContext &ctx, qint64 &userId);
};
