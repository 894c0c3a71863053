// QXConfig's trust set-up, apart from the rest of it: the web engine module
// builds QXConfig.cpp too, and has no network module to call.
#include "QXConfig.h"

#include "TrustStore.h"

bool QXConfig::installTrustedCertificate()
{
    const QString path = caCertificatePath();
    if (path.isEmpty())
        return true;
    return TrustStore::addAuthorities(path);
}
