// TrustStore on Qt's default TLS configuration, which every connection the
// process makes afterwards starts from.
#include "TrustStore.h"

#include <QSslCertificate>
#include <QSslConfiguration>

extern "C" Q_DECL_EXPORT bool qx_network_add_authorities(const QString &pemPath)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(pemPath, QSsl::Pem);
    if (certs.isEmpty())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = config.caCertificates();
    for (const QSslCertificate &cert : certs) {
        if (!cas.contains(cert))
            cas.append(cert);
    }
    config.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}
