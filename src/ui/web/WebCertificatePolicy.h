#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// The service runs with a certificate from a locally created CA that the web
// engine's own store does not know. Pages of the service must still open, so
// a certificate error is accepted only when the presented chain verifies and
// its top certificate was issued by the configured CA; every other error is
// refused, as the engine would have done.
class WebCertificatePolicy
{
public:
    // The web engine's error for a certificate of an unknown authority
    // (its net error code), the one error ever overridden.
    static constexpr int kCertificateAuthorityInvalid = -202;

    // The decision for an engine error of `errorType` (a net error code) on
    // `chain` for `host`, against the CA configured through QXConfig.
    static bool shouldAccept(int errorType, const QList<QSslCertificate> &chain, const QString &host);

    // True when `chain` (leaf first) verifies for `host` and its top
    // certificate names one of `authorities` as issuer, by distinguished name
    // and, when the certificates carry them, by key identifier.
    static bool chainsTo(const QList<QSslCertificate> &chain, const QString &host,
                         const QList<QSslCertificate> &authorities);

    // The CA certificates read from the configured file (empty when none).
    static QList<QSslCertificate> configuredAuthorities();
};
