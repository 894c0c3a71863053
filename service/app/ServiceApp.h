#pragma once

#include "ReplyOverrides.h"
#include "ServiceDatabase.h"
#include "ServiceReply.h"
#include "ServiceRequest.h"
#include "ServiceRouter.h"
#include "UploadStore.h"
#include "WorkGate.h"

#include <QDateTime>
#include <QString>

#include <functional>

class PushOutlet;
struct RequestContext;

// The service's logic without the network: checks every request's headers and
// signature, applies scripted replies, routes to the request families and turns
// any failure into a plain refusal. Safe to call from many threads at once.
class ServiceApp
{
public:
    ServiceApp(const QString &databasePath, const QString &uploadsDir, const QString &privateKey);

    // Opens the database (creating the demo data in a new one).
    bool open(QString *error = nullptr);

    // A GET's path and fields are read here from its signed text (whatever
    // the caller filled in), so every route reads what the signature covers.
    ServiceReply handle(ServiceRequest request);

    // Whether `token` proves a member's current session (the check of an
    // upload before its body is read).
    bool hasSession(const QByteArray &token);

    ReplyOverrides &overrides() { return m_overrides; }
    // The text-message code waiting for the number (the development
    // endpoint's answer); empty when there is none.
    QString pendingSmsCode(const QString &phone);
    ServiceRouter &router() { return m_router; }
    // Where the messages that requests create are pushed (not owned; may be null).
    void setPushOutlet(PushOutlet *outlet) { m_push = outlet; }
    PushOutlet *pushOutlet() const { return m_push; }
    ServiceDatabase &database() { return m_database; }
    const UploadStore &uploads() const { return m_uploads; }

    // Refuse (HTTP 400) a request whose field names are not those of its
    // route (RouteFields); the tests' service does, the demo's does not.
    void setStrictFields(bool strict) { m_strictFields = strict; }
    bool strictFields() const { return m_strictFields; }

    // The clock of the rules (tests move it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

private:
    // The reply, before any hold.
    ServiceReply answer(ServiceRequest &request);
    // The route's own work, on one of the gate's slots.
    ServiceReply work(const ServiceRouter::Route &route, RequestContext &context);

    ServiceDatabase m_database;
    UploadStore m_uploads;
    QString m_privateKey;
    ServiceRouter m_router;
    ReplyOverrides m_overrides;
    std::function<QDateTime()> m_clock;
    PushOutlet *m_push = nullptr;
    bool m_strictFields = false;
    // A bounded number of requests at work at once, a few more than the cores;
    // requests with files (uploads) on their own few slots.
    WorkGate m_gate;
    WorkGate m_uploadGate;
};
