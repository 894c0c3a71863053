#pragma once

#include "ServiceRequest.h"

#include <QDateTime>
#include <QSqlDatabase>

class ServiceDatabase;
class UploadStore;

// What a request handler works with: the request, this thread's database
// connection, the database (for write transactions), the upload store and the
// moment the request is answered.
struct RequestContext
{
    const ServiceRequest &request;
    ServiceDatabase &database;
    QSqlDatabase db;
    UploadStore &uploads;
    QDateTime now;

    qint64 nowSecs() const { return now.toSecsSinceEpoch(); }
};
