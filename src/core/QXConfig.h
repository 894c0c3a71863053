#pragma once

#include <QString>

// Build-time settings with run-time overrides from the environment, so the
// local service and the tests can point one binary at another address and key:
//   QX_SERVICE_ROOT, QX_PRIVATE_KEY, QX_CA_CERTIFICATE, QX_PUSH_URL.
class QXConfig
{
public:
    static QString serviceRoot();
    // The server root: the service root without its "VelmoraFine/" path.
    static QString serverRoot();
    static QString privateKey();
    // The push channel: QX_PUSH_URL, else the service's host on the port after
    // the service's, path "/push", "wss" beside "https" ("ws" beside "http").
    static QString pushUrl();
    static QString caCertificatePath();
    static QString appVersion();

    // Adds the configured CA certificate (if any) to the default TLS
    // configuration, beside the system store; verification stays on.
    // Returns false when a path is configured but holds no certificate.
    static bool installTrustedCertificate();
};
