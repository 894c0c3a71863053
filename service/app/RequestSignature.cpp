/*
 * Checks a request's signature: a GET is signed over its signedText and any other method over its
 * fields, and the sent value is compared with the expected one through
 * Credentials::constantTimeEquals.
 */
#include "RequestSignature.h"

#include "Credentials.h"
#include "RequestSigning.h"
#include "ServiceRequest.h"

bool RequestSignature::matches(const ServiceRequest &request, const QString &privateKey)
{
    const QByteArray expected = request.method == QLatin1String("GET")
                                    ? RequestSigning::forGet(request.signedText, privateKey)
                                    : RequestSigning::forPost(request.fields, privateKey);
    return Credentials::constantTimeEquals(request.sign, expected);
}
