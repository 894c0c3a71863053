#pragma once

#include <QByteArray>
#include <QString>

// The service's own pictures, built into the program (service/resources):
// the demo avatar and payment proof and the invitation banner. Drawn once and
// kept as files, so the service needs no GUI module to make them.
class ServiceImages
{
public:
    // The bytes of the named picture; empty when there is none of that name.
    static QByteArray read(const QString &name);
};
