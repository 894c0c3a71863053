#pragma once

#include "ServiceApp.h"
#include "ServiceReply.h"
#include "ServiceRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <QHash>

#include <memory>
#include <mutex>

// A PNG whose header and size read well but whose pixel data does not
// decode, for the uploads' checks.
QByteArray pngWithBrokenPixels();

// The service's request handling in this process, without sockets, over a
// fresh demo database in a temporary folder. Requests are signed with the
// test key the way the client signs them.
//
//     InProcessService service(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
//     const ServiceReply reply = service.get("order/selectGainOrder?userId=1");
//     service.now = service.now.addDays(1);   // the service's clock moves with it
class InProcessService
{
public:
    using Fields = QList<QPair<QString, QString>>;

    // The private key the service checks signatures with.
    static QString privateKey();

    // A valid `fixedNow` fixes the service's clock at `now`, which the test
    // moves by assigning; an invalid one leaves the service on the real clock.
    // Stops the test run when the database cannot be opened.
    explicit InProcessService(const QDateTime &fixedNow = QDateTime());
    InProcessService(const InProcessService &) = delete;
    InProcessService &operator=(const InProcessService &) = delete;

    // A new service over the database at `databasePath`, with this one's
    // uploads folder and clock; false (and `error`) when it does not open.
    bool open(const QString &databasePath, QString *error = nullptr);

    // A GET of the address as the client writes it (before escaping), signed
    // unless `sign` is false; a POST of form fields, signed likewise. Both
    // carry `token` in the header "token" when it is given.
    static ServiceRequest signedGet(const QString &address, bool sign = true, const QString &token = QString());
    static ServiceRequest signedPost(const QString &path, const Fields &fields, bool sign = true,
                                     const QString &token = QString());
    // As a logged-in client sends them: with the session token of the member
    // the request names in "userId" (none when it names nobody). A POST also
    // carries the proof of the number in its field "code" that a checked
    // text-message code handed this client, if any.
    ServiceReply get(const QString &address, bool sign = true);
    ServiceReply post(const QString &path, const Fields &fields);
    // As member `memberId`'s client sends them (0: as a client before login).
    ServiceReply getAs(qint64 memberId, const QString &address);
    ServiceReply postAs(qint64 memberId, const QString &path, const Fields &fields);

    // The member's current session token: the one their last login through
    // post() handed out while it is still current, otherwise a new one stored
    // behind the service's back (as if the member had just logged in).
    QString tokenFor(qint64 memberId);

    // Reads or changes the database behind the service's back.
    qint64 scalar(const QString &sql, const QVariantList &values = {});
    void exec(const QString &sql, const QVariantList &values = {});
    // The first member whose withdrawable balances differ from what their
    // bills add up to, as text; empty when every wallet equals its bills.
    QString moneyMismatch();

    QTemporaryDir dir;
    QDateTime now;
    std::unique_ptr<ServiceApp> app;

private:
    ServiceReply remember(const QString &path, const Fields &fields, const ServiceReply &reply);
    // With the proof that "sms/commitCode" handed this client for the number
    // in the field "code", as the client sends it in the header "proof".
    ServiceRequest withProof(ServiceRequest request);

    std::mutex m_tokensMutex;
    QHash<qint64, QString> m_tokens;
    QHash<QString, QString> m_proofs; // phone number -> proof
};
