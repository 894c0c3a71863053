#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

using RequestHandler = std::function<ServiceReply(RequestContext &)>;

// The request table: method and path (relative to the service root, without the
// query) to a handler. Each request family registers its own paths.
class ServiceRouter
{
public:
    enum class Access {
        Signed, // "intruder" and "sign" are checked before the handler runs
        Public, // pages that a plain web view loads without the client's headers
    };

    struct Route
    {
        QString method;
        QString path;
        RequestHandler handler;
        Access access = Access::Signed;
    };

    void add(const QString &method, const QString &path, RequestHandler handler,
             Access access = Access::Signed);
    void get(const QString &path, RequestHandler handler, Access access = Access::Signed)
    {
        add(QStringLiteral("GET"), path, std::move(handler), access);
    }
    void post(const QString &path, RequestHandler handler)
    {
        add(QStringLiteral("POST"), path, std::move(handler));
    }

    // The route for exactly this method and path, or nullptr.
    const Route *find(const QString &method, const QString &path) const;
    // Whether the path is served under any method.
    bool knowsPath(const QString &path) const;

private:
    QHash<QString, Route> m_routes; // key: method + ' ' + path
    QSet<QString> m_paths;
};
