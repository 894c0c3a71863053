#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "artical/...": article pages and announcements; "web/...": the pages of
// the service's own site (the user agreement).
class ArticleRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The article as a small HTML page (texts escaped).
    static QString page(const QString &title, const QString &time, const QString &author, const QString &content);

private:
    static ServiceReply shareArticle(RequestContext &ctx);
    static ServiceReply findArticleById(RequestContext &ctx);
    static ServiceReply selectTopArticle(RequestContext &ctx);
};
