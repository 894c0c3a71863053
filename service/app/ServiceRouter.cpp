/*
 * Holds the routes in a hash keyed by method, a space and the path, and separately the set of
 * served paths. That set lets a caller tell a path served under another method from a path not
 * served at all.
 */
#include "ServiceRouter.h"

void ServiceRouter::add(const QString &method, const QString &path, RequestHandler handler, Access access,
                        const MemberGuard::Rule &who)
{
    // A second add for the same method and path replaces the earlier route.
    m_routes.insert(method + QLatin1Char(' ') + path, Route{method, path, std::move(handler), access, who});
    m_paths.insert(path);
}

const ServiceRouter::Route *ServiceRouter::find(const QString &method, const QString &path) const
{
    auto it = m_routes.constFind(method + QLatin1Char(' ') + path);
    // The pointer points into the hash, so it stays valid only while no route is added.
    return it == m_routes.constEnd() ? nullptr : &it.value();
}

bool ServiceRouter::knowsPath(const QString &path) const
{
    return m_paths.contains(path);
}
