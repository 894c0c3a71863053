#pragma once

#include <QString>

struct ServiceRequest;

// The check of the signature every client request carries in its "sign"
// header, recomputed by the shared signing rule (RequestSigning) from what
// arrived.
class RequestSignature
{
public:
    // Whether the request's "sign" header matches, compared in constant time.
    static bool matches(const ServiceRequest &request, const QString &privateKey);
};
