// The local service's reading of a request on arbitrary input: the address and
// its query, the form fields of a POST, the names and the signature check, then
// the field reads the handlers make. Nothing a client sends may fault the service.
//
// An input is lines: the method, the request target (the address as sent), the
// Content-Type, the "sign" header, then the body (the rest, newlines included).

#include "QXBuildConfig.h"
#include "RequestFields.h"
#include "RequestSignature.h"
#include "ServiceRequest.h"
#include "ServiceServer.h"

#include <httplib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string_view takeLine(std::string_view &rest)
{
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// The request as the HTTP library hands it to a handler: the decoded path
// before the first "?", and the parameters of the text after it.
httplib::Request libraryRequest(std::string_view input)
{
    httplib::Request req;
    req.method = std::string(takeLine(input));
    req.target = std::string(takeLine(input));
    req.set_header("Content-Type", std::string(takeLine(input)));
    req.set_header("sign", std::string(takeLine(input)));
    req.set_header("intruder", "ios");
    req.set_header("token", "0123456789abcdef");
    req.body = std::string(input);

    size_t piece = 0;
    httplib::detail::split(req.target.data(), req.target.data() + req.target.size(), '?',
                           [&](const char *begin, const char *end) {
                               if (piece == 0)
                                   req.path = httplib::detail::decode_url(std::string(begin, end), false);
                               else if (piece == 1 && end > begin)
                                   httplib::detail::parse_query_text(std::string(begin, end), req.params);
                               ++piece;
                           });
    return req;
}

void readFields(const ServiceRequest &request)
{
    RequestFields in(request);
    in.id(QStringLiteral("userId"));
    in.id(QStringLiteral("orderId"));
    in.amount(QStringLiteral("sum"));
    in.integer(QStringLiteral("type1"), -1000000, 1000000);
    in.optionalInteger(QStringLiteral("currentPage"), 1, 1000000, 0);
    in.optionalInteger(QStringLiteral("pageSize"), 1, 100, 10);
    in.text(QStringLiteral("token"), 64, true);
    in.text(QStringLiteral("payPwd"), 64);
    if (!in.ok())
        in.refusal();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const httplib::Request req = libraryRequest(std::string_view(reinterpret_cast<const char *>(data), size));
    ServiceRequest request = ServiceServer::toServiceRequest(req);
    // As the service reads it: a GET's path and fields from its signed text,
    // a form's names checked, then the signature.
    if (request.method == QLatin1String("GET"))
        RequestFields::readSignedAddress(request);
    else
        RequestFields::checkNames(request.fields);
    RequestSignature::matches(request, QString::fromLatin1(QXBuildConfig::privateKey));
    readFields(request);
    return 0;
}
