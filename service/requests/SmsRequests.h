#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class ServiceRouter;

// "sms/...": the text-message codes that prove a member holds a phone number.
// There is no gateway on this machine: a code is "sent" by writing it to the
// service's log, and the development endpoint of the server hands it to the
// demo and the tests. A code lives five minutes and may be tried a few times;
// the right one marks the number as verified for five minutes, and the
// request that needs the proof (a found password, a registration, a change of
// password) spends it. The proof is the client's that checked the code: the
// reply hands it a random value that only it knows, and the request that
// spends the proof must carry it in the header "proof". A new code leaves a
// proof not yet spent in place.
//
// Codes are limited per number, whatever client asks (settings, see
// ServiceSettings): one sent per interval and so many a day; wrong tries are
// counted across codes, and too many within the window refuse the number's
// codes, and new ones, for the rest of that window. The lock, the comparison
// and the count share one write, so tries sent together are counted as if
// sent one after the other. Codes sent are counted per caller too, whatever
// the numbers. Requests that need a proof and come without their client's are
// counted per number and per caller, and refused outright once either has had
// its share.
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
    // Inside a write: uses up the number's proof when it is still valid and
    // the request carries the value its client was handed. Otherwise counts
    // the miss against the number and the caller and answers the refusal;
    // the write must then be committed, so the count holds.
    static std::optional<QString> spendProof(QSqlDatabase &db, const ServiceRequest &request, const QString &phone,
                                             qint64 now);

    static QString notVerifiedText(); // "请先获取并验证短信验证码"

private:
    static ServiceReply sendCode(RequestContext &ctx);
    static ServiceReply commitCode(RequestContext &ctx);
    // Inside a write: the typed code compared, counted when wrong; the
    // refusal, or nothing when it proved the number to the holder of `proof`.
    static std::optional<QString> checkCode(QSqlDatabase &db, const QString &phone, const QString &typed,
                                            const QString &proof, qint64 now);
    // Inside a write: one more wrong try for the number; the lock's refusal
    // when it locked the number.
    static std::optional<QString> countWrongTry(QSqlDatabase &db, const QString &phone, qint64 now);
};
