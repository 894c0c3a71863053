/*
 * Serves article pages as HTML and the announcement list as JSON. registerRoutes() binds three
 * routes and their access. shareArticle() reads a stored article from the database, and
 * findArticleById() answers only from the fixed kSitePages table. Both render through page(),
 * including their 400 and 404 replies. selectTopArticle() returns the newest announcements
 * together with the count of members.
 */
#include "ArticleRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "ServiceTime.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// Bound as the LIMIT parameter of selectTopArticle's query.
constexpr int kAnnouncementsShown = 5;

// The pages of the service's own site ("web/..."): fixed texts kept with the
// service, numbered apart from the stored articles.
struct SitePage
{
    qint64 id;
    const char *title;
    const char *content;
};
// findArticleById() looks ids up in this table only, never in the articles table, so an id here
// and a stored article's id do not collide.
constexpr SitePage kSitePages[] = {
    {3, "用户协议",
     "一、注册即视为同意本协议。会员须使用本人的手机号码注册，并如实填写姓名、银行卡、支付宝和微信信息，"
     "匹配后对方将按这些信息向您打款。\n\n"
     "二、平台只负责撮合，会员之间直接完成打款与确认。匹配成功后请在24小时内完成打款并上传凭证，"
     "收到款项后请及时确认。\n\n"
     "三、请妥善保管登录密码和二级密码，不要把短信验证码告诉任何人。\n\n"
     "四、会员违反本协议或提交虚假信息的，平台有权暂停其帐号。"},
};
} // namespace

void ArticleRequests::registerRoutes(ServiceRouter &router)
{
    // The client's web page screen loads article pages with a plain request,
    // without the signing headers, so these read-only pages are public.
    router.get(QStringLiteral("artical/shareArticle"), &ArticleRequests::shareArticle, ServiceRouter::Access::Public);
    router.get(QStringLiteral("web/findArticleById"), &ArticleRequests::findArticleById, ServiceRouter::Access::Public);
    // Announcements and the member count: no member's own data.
    router.get(QStringLiteral("artical/selectTopArticle"), &ArticleRequests::selectTopArticle, MemberGuard::open());
}

QString ArticleRequests::page(const QString &title, const QString &time, const QString &author, const QString &content)
{
    // Paragraphs are split at blank lines, dropping empty ones, and single newlines become line
    // breaks. Each paragraph is escaped before the replacement, so the inserted <br> survives.
    // Example: "a\n\nb\nc" gives <p>a</p> and <p>b<br>c</p>.
    QString body;
    for (const QString &paragraph : content.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        body += QStringLiteral("<p>%1</p>\n")
                    .arg(paragraph.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // QString::arg fills every %1, so the title appears both in <title> and in <h1>. The body is
    // not escaped again, since page() escaped each paragraph already.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><style>body{font-family:sans-serif;margin:16px;color:#333;line-height:1.6}"
                          "h1{font-size:20px}.meta{color:#999;font-size:12px}</style></head>\n"
                          "<body><h1>%1</h1><p class=\"meta\">%2 %3</p>\n%4</body></html>\n")
        .arg(title.toHtmlEscaped(), time.toHtmlEscaped(), author.toHtmlEscaped(), body);
}

ServiceReply ArticleRequests::shareArticle(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 articleId = in.id(QStringLiteral("articleId"));
    // A missing or malformed articleId yields a 400 page whose text is the field error, escaped
    // like any content.
    if (!in.ok())
        return ServiceReply::html(400, page(QStringLiteral("请求有误"), QString(), QString(), in.error()));
    // The columns come back as title, auther, content, created_at, so page() takes index 0, then
    // the time from 3, the author from 1 and the content from 2.
    QSqlQuery query = Sql::exec(
        ctx.db, QStringLiteral("SELECT title, auther, content, created_at FROM articles WHERE id = ?"), {articleId});
    if (!query.next())
        return ServiceReply::html(404, page(QStringLiteral("文章不存在"), QString(), QString(),
                                            QStringLiteral("您要查看的文章不存在或已被删除。")));
    return ServiceReply::html(200, page(query.value(0).toString(), ServiceTime::text(query.value(3).toLongLong()),
                                        query.value(1).toString(), query.value(2).toString()));
}

ServiceReply ArticleRequests::findArticleById(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 articleId = in.id(QStringLiteral("articleId"));
    if (!in.ok())
        return ServiceReply::html(400, page(QStringLiteral("请求有误"), QString(), QString(), in.error()));
    // A linear scan; an id not listed falls through to the 404 page.
    for (const SitePage &site : kSitePages) {
        if (site.id == articleId)
            return ServiceReply::html(
                200, page(QString::fromUtf8(site.title), QString(), QString(), QString::fromUtf8(site.content)));
    }
    return ServiceReply::html(
        404, page(QStringLiteral("页面不存在"), QString(), QString(), QStringLiteral("您要查看的页面不存在。")));
}

ServiceReply ArticleRequests::selectTopArticle(RequestContext &ctx)
{
    // Only type 1 rows are read, newest first. Rows with equal created_at are ordered by
    // descending id, so the order stays stable.
    QSqlQuery query =
        Sql::exec(ctx.db,
                  QStringLiteral("SELECT id, title, auther, content, type, created_at FROM articles WHERE type = 1 "
                                 "ORDER BY created_at DESC, id DESC LIMIT ?"),
                  {kAnnouncementsShown});
    QJsonArray list;
    while (query.next()) {
        list.append(QJsonObject{
            {QStringLiteral("articleId"), query.value(0).toLongLong()},
            {QStringLiteral("title"), query.value(1).toString()},
            {QStringLiteral("auther"), query.value(2).toString()},
            {QStringLiteral("content"), query.value(3).toString()},
            {QStringLiteral("type"), query.value(4).toInt()},
            {QStringLiteral("time"), ServiceTime::text(query.value(5).toLongLong())},
        });
    }
    // Frees the first statement's results before the count runs on the same connection.
    query.finish();
    // Counts every row of users. It travels beside the list as the reply's extra "count" field.
    const qint64 members = Sql::value(ctx.db, QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong();
    return ServiceReply::ok(list, QStringLiteral("成功"), {{QStringLiteral("count"), members}});
}
