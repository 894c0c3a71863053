/*
 * Turns a database write that may refuse into a reply: a refusal text from work becomes a refused
 * reply, and otherwise an ok reply with no data carries doneMessage.
 */
#include "RequestContext.h"

#include "ServiceDatabase.h"

ServiceReply RequestContext::writeUnlessRefused(const QString &doneMessage,
                                                const std::function<std::optional<QString>(QSqlDatabase &)> &work)
{
    if (const auto refusal = database.writeUnlessRefused(work))
        return ServiceReply::refused(*refusal);
    return ServiceReply::ok(QJsonValue(), doneMessage);
}
