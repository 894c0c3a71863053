#pragma once

#include "ServiceReply.h"
#include "ServiceRequest.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class PushOutlet;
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
    // The member whose session token the request carries, once the route's
    // rule admitted it (0 on routes open to anyone).
    qint64 memberId = 0;
    // Where the messages a request creates are pushed; none in some tests.
    PushOutlet *push = nullptr;

    qint64 nowSecs() const { return now.toSecsSinceEpoch(); }

    // A write the rules may refuse once they see the data inside the
    // transaction: the refusal `work` gives, or done with `doneMessage`.
    ServiceReply writeUnlessRefused(const QString &doneMessage,
                                    const std::function<std::optional<QString>(QSqlDatabase &)> &work);
};
