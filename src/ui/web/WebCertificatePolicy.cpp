/*
 * Decides certificate errors from the web engine. Only the unknown-authority error is considered,
 * and only when the presented chain, stripped of trailing configured CA certificates, verifies for
 * the host and its top certificate matches a configured CA. The helpers compare the top
 * certificate's issuer name with a CA's subject, attribute by attribute. They then compare its
 * authority key identifier with the CA's subject key identifier when both are present.
 */
#include "WebCertificatePolicy.h"

#include "QXConfig.h"

#include <QSslCertificateExtension>
#include <QSslError>

namespace {

QByteArray normalisedKeyId(const QVariant &value)
{
    // Key identifiers may come as bytes or as text; colons are dropped and letters lowered so that
    // "AB:CD" and "abcd" compare equal.
    QByteArray id = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toLatin1();
    id.replace(':', QByteArray());
    return id.toLower();
}

QByteArray extensionKeyId(const QSslCertificate &cert, const char *oid)
{
    const QString wanted = QString::fromLatin1(oid);
    for (const QSslCertificateExtension &ext : cert.extensions()) {
        if (ext.oid() != wanted)
            continue;
        const QVariant value = ext.value();
        // A value given as a map carries its identifier under "keyid"; any other value is taken as
        // the identifier itself.
        if (value.typeId() == QMetaType::QVariantMap)
            return normalisedKeyId(value.toMap().value(QStringLiteral("keyid")));
        return normalisedKeyId(value);
    }
    return {};
}

bool sameIssuerName(const QSslCertificate &cert, const QSslCertificate &authority)
{
    const QList<QByteArray> issuerAttributes = cert.issuerInfoAttributes();
    const QList<QByteArray> subjectAttributes = authority.subjectInfoAttributes();
    // An empty issuer never matches, and a different attribute count fails at once.
    if (issuerAttributes.isEmpty() || issuerAttributes.size() != subjectAttributes.size())
        return false;
    for (const QByteArray &attribute : issuerAttributes) {
        if (cert.issuerInfo(attribute) != authority.subjectInfo(attribute))
            return false;
    }
    return true;
}

bool issuedBy(const QSslCertificate &cert, const QSslCertificate &authority)
{
    if (!sameIssuerName(cert, authority))
        return false;
    const QByteArray authorityKeyId = extensionKeyId(cert, "2.5.29.35");
    const QByteArray subjectKeyId = extensionKeyId(authority, "2.5.29.14");
    // When either certificate lacks its key identifier, the name match alone decides.
    if (!authorityKeyId.isEmpty() && !subjectKeyId.isEmpty())
        return authorityKeyId == subjectKeyId;
    return true;
}

} // namespace

QList<QSslCertificate> WebCertificatePolicy::configuredAuthorities()
{
    const QString path = QXConfig::caCertificatePath();
    if (path.isEmpty())
        return {};
    return QSslCertificate::fromPath(path, QSsl::Pem);
}

bool WebCertificatePolicy::chainsTo(const QList<QSslCertificate> &chain, const QString &host,
                                      const QList<QSslCertificate> &authorities)
{
    if (chain.isEmpty() || authorities.isEmpty() || host.isEmpty())
        return false;

    // Servers may send the root along; verification wants the chain without it.
    QList<QSslCertificate> presented = chain;
    // At least one certificate is kept: a chain made only of CA certificates keeps its first,
    // which the next check refuses.
    while (presented.size() > 1 && authorities.contains(presented.last()))
        presented.removeLast();
    if (authorities.contains(presented.first()))
        return false; // the CA itself is no server certificate

    // Signatures, dates and the host name, against the default store that
    // QXConfig::installTrustedCertificate extended with the configured CA.
    if (!QSslCertificate::verify(presented, host).isEmpty())
        return false;

    const QSslCertificate &top = presented.last();
    for (const QSslCertificate &authority : authorities) {
        if (issuedBy(top, authority))
            return true;
    }
    return false;
}

bool WebCertificatePolicy::shouldAccept(int errorType, const QList<QSslCertificate> &chain, const QString &host)
{
    if (errorType != kCertificateAuthorityInvalid)
        return false;
    return chainsTo(chain, host, configuredAuthorities());
}
