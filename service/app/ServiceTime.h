#pragma once

#include <QDateTime>
#include <QString>

// Times as the client reads them: "yyyy-MM-dd HH:mm:ss" in the service's local
// time; deadlines travel as whole seconds since 1970 (UTC).
class ServiceTime
{
public:
    static QString text(qint64 secondsSinceEpoch);
    // Seconds since 1970 of the first moment of the local month that holds `now`.
    static qint64 monthStart(const QDateTime &now);
};
