#pragma once

#include "MemberGuard.h"
#include "RequestContext.h"
#include "ServiceReply.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

using RequestHandler = std::function<ServiceReply(RequestContext &)>;

// The request table: method and path (relative to the service root, without the
// query) to a handler and the rule of who may send it (see MemberGuard: by
// default, the member in the field "userId", proven by the header "token").
// Each request family registers its own paths.
class ServiceRouter
{
public:
    enum class Access {
        Signed, // "intruder" and "sign" are checked before the handler runs
        Public, // pages that a plain web view loads without the client's headers,
                // and so without a member's token: they must show no member's data
    };

    struct Route
    {
        QString method;
        QString path;
        RequestHandler handler;
        Access access = Access::Signed;
        MemberGuard::Rule who;
    };

    void add(const QString &method, const QString &path, RequestHandler handler, Access access,
             const MemberGuard::Rule &who);
    void get(const QString &path, RequestHandler handler, const MemberGuard::Rule &who = MemberGuard::member())
    {
        add(QStringLiteral("GET"), path, std::move(handler), Access::Signed, who);
    }
    void get(const QString &path, RequestHandler handler, Access access)
    {
        add(QStringLiteral("GET"), path, std::move(handler), access,
            access == Access::Public ? MemberGuard::open() : MemberGuard::member());
    }
    void post(const QString &path, RequestHandler handler, const MemberGuard::Rule &who = MemberGuard::member())
    {
        add(QStringLiteral("POST"), path, std::move(handler), Access::Signed, who);
    }

    // The route for exactly this method and path, or nullptr.
    const Route *find(const QString &method, const QString &path) const;
    // Whether the path is served under any method.
    bool knowsPath(const QString &path) const;
    QList<Route> routes() const { return m_routes.values(); }

private:
    QHash<QString, Route> m_routes; // key: method + ' ' + path
    QSet<QString> m_paths;
};
