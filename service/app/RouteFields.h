#pragma once

#include "ServiceRequest.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The names each route's requests carry, as the client sends them: a GET's
// query names in their order, a POST's form fields, an upload's form fields
// and file parts. A service that checks them (the tests' service, started
// with --strict-fields) refuses a request that sends a name its route does
// not take or leaves out one it needs, so every end-to-end test checks the
// wire; the demo's service stays lenient.
class RouteFields
{
public:
    // One accepted set of names. A name ending in "?" may be left out; the
    // files are the upload's file parts.
    struct Shape
    {
        QStringList fields;
        QStringList files;
    };

    // Key: method, a space, and the path ("GET order/gainOrder").
    static const QHash<QString, QList<Shape>> &table();

    // Empty when the request's names fit one shape of its route; otherwise
    // why they do not (also when the route has no entry in the table).
    static QString mismatch(const ServiceRequest &request);
};
