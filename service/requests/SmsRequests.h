#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QSqlDatabase>
#include <QString>

class ServiceRouter;

// "sms/...": the text-message codes that prove a member holds a phone number.
// There is no gateway on this machine: a code is "sent" by writing it to the
// service's log, and the development endpoint of the server hands it to the
// demo and the tests. A code lives five minutes and may be tried a few times;
// the right one marks the number as verified for five minutes, and the
// request that needs the proof (a found password, a registration, a change of
// password) spends it. A new code leaves a proof not yet spent in place.
//
// Codes are limited per number, whatever client asks (settings, see
// ServiceSettings): one sent per interval and so many a day; wrong tries are
// counted across codes, and too many within the window refuse the number's
// codes, and new ones, for the rest of that window.
class SmsRequests
{
public:
    static constexpr qint64 CodeLifetimeSecs = 300;
    static constexpr qint64 VerifiedLifetimeSecs = 300;
    // Wrong tries a code survives; the next one drops it.
    static constexpr int MaxWrongTries = 5;

    static void registerRoutes(ServiceRouter &router);

    // The code waiting for the number (zone "86"), while it is still valid;
    // empty when there is none.
    static QString pendingCode(QSqlDatabase &db, const QString &phone, qint64 now);
    // Inside a write: uses up the number's verification when it is still
    // valid, and answers whether there was one.
    static bool spendVerification(QSqlDatabase &db, const QString &phone, qint64 now);

    static QString notVerifiedText(); // "请先获取并验证短信验证码"

private:
    static ServiceReply sendCode(RequestContext &ctx);
    static ServiceReply commitCode(RequestContext &ctx);
};
