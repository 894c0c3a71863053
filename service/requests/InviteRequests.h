#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QByteArray>
#include <QString>

class ServiceRouter;

// Members join only through a member: the member's team (everyone invited
// under them, level by level), the member number the next friend gets, and
// the registration of a friend under the inviting member.
class InviteRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The invitation screen's header image, served at the server root as
    // "zindo/velmoraIOS.png" (drawn once, a PNG).
    static QString bannerPath() { return QStringLiteral("zindo/velmoraIOS.png"); }
    static QByteArray banner();
    // The link a member shares: where the client is downloaded, naming the inviter.
    static QString shareAddress(const QString &ownCode);

private:
    static ServiceReply selectTeam(RequestContext &ctx);
    static ServiceReply shareCode(RequestContext &ctx);
    static ServiceReply inviteUser(RequestContext &ctx);
};
