#pragma once

#include "ServiceReply.h"
#include "ServiceRequest.h"

#include <QString>

// Reads a request's fields strictly: each read names the field it wants; the
// first missing, repeated or malformed one is kept, and refusal() explains it.
// Reads after a failure return neutral values, so a handler reads everything
// first and checks ok() once.
class RequestFields
{
public:
    explicit RequestFields(const ServiceRequest &request);

    // Fills a GET's path and fields from its signedText, the very text the
    // signature covers, so a handler never reads anything the signature did
    // not. Answers why the address is refused (empty when it is sound): a
    // second "?", a query piece that is not name=value, a repeated name.
    static QString readSignedAddress(ServiceRequest &request);
    // Why a form is refused (empty when sound): a repeated name.
    static QString checkNames(const QList<QPair<QString, QString>> &fields);

    // An id: decimal digits only, 1 ... 2^53 (what a JSON number carries exactly).
    qint64 id(const QString &name);
    // A whole amount in yuan: decimal digits only, 0 ... 1e9.
    qint64 amount(const QString &name);
    // Any decimal integer in [min, max].
    qint64 integer(const QString &name, qint64 min, qint64 max);
    // An optional integer: `fallback` when absent, checked like integer() when present.
    qint64 optionalInteger(const QString &name, qint64 min, qint64 max, qint64 fallback);
    // A text of at most maxLength UTF-16 units (empty allowed only when allowEmpty).
    QString text(const QString &name, int maxLength, bool allowEmpty = false);
    // A text the member typed, read as text() reads it; one that is too long
    // (or empty when it must not be) is the member's to mend, so the refusal
    // says so in words that name the field (`fieldName`, as the form calls
    // it). A missing or repeated field is still a malformed request.
    QString typed(const QString &name, const QString &fieldName, int maxLength, bool allowEmpty = false);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The first failure: for a typed() field the envelope status 0 with its
    // readable message (HTTP 200, as any refusal the member can mend); for
    // anything else HTTP 400 with status 0 and a message naming the field.
    ServiceReply refusal() const;

private:
    const QString *find(const QString &name);
    void fail(const QString &message);

    const ServiceRequest &m_request;
    QString m_error;
    bool m_memberError = false;
};
