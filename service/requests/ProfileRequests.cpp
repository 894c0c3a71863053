#include "ProfileRequests.h"

#include "FieldRules.h"
#include "RequestFields.h"
#include "ServiceRouter.h"
#include "Sql.h"
#include "UploadStore.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace {
// The column each changeable field writes, with the rule it must meet: the
// same limits the client checks before it sends, so a client that skips them
// still cannot store what the member could not have typed.
struct Field
{
    const char *name;
    int maxLength; // UTF-16 units read at most; the rules below judge the rest
    const char *fieldName; // as the member knows it, for a refusal
};
const Field kFields[] = {{"nickName", 64, "昵称"}, {"alipayName", 256, "支付宝昵称"}, {"bankCode", 32, "银行预留手机号"}};

// Why the value is refused, or an empty text.
QString refusalFor(const QString &field, const QString &value)
{
    if (value.trimmed().isEmpty())
        return field == QLatin1String("bankCode") ? QStringLiteral("请输入银行预留手机号")
                                                  : QStringLiteral("请输入昵称");
    if (field == QLatin1String("bankCode"))
        return FieldRules::isElevenDigits(value) ? QString() : QStringLiteral("请输入11位有效的手机号");
    if (FieldRules::containsEmoji(value))
        return QStringLiteral("暂不支持表情");
    const bool chinese = FieldRules::isAllChinese(value);
    if (field == QLatin1String("nickName"))
        return value.size() > (chinese ? 8 : 16) ? QStringLiteral("昵称只能是8位汉字或16位字母") : QString();
    return value.size() > (chinese ? 50 : 100) ? QStringLiteral("支付宝昵称只能是50位汉字或100位字母") : QString();
}

// The stored file behind a path the service handed out ("upload/head/<name>"),
// or an empty text for anything else.
QString storedFile(const UploadStore &uploads, const QString &path)
{
    const QString prefix =
        UploadStore::urlPrefix() + QLatin1Char('/') + QLatin1String(ProfileRequests::kAvatarFolder) + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return QString();
    const QString name = path.mid(prefix.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')))
        return QString();
    return QDir(uploads.rootDir()).filePath(QLatin1String(ProfileRequests::kAvatarFolder) + QLatin1Char('/') + name);
}
} // namespace

void ProfileRequests::registerRoutes(ServiceRouter &router)
{
    // Both act for the member in "userId" only (the guard's default).
    router.post(QStringLiteral("user/UpdateUserNickName"), &ProfileRequests::updateUserNickName);
    router.post(QStringLiteral("artical/updateUserImg"), &ProfileRequests::updateUserImg);
}

ServiceReply ProfileRequests::updateUserNickName(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    // Exactly one of the three fields names what changes.
    QString field;
    QString value;
    int named = 0;
    for (const Field &candidate : kFields) {
        const QString name = QLatin1String(candidate.name);
        for (const auto &pair : ctx.request.fields) {
            if (pair.first == name) {
                field = name;
                ++named;
            }
        }
    }
    if (named != 1)
        return ServiceReply::badRequest(QStringLiteral("请求有误"));
    for (const Field &candidate : kFields) {
        if (field == QLatin1String(candidate.name))
            value = in.typed(field, QString::fromUtf8(candidate.fieldName), candidate.maxLength, true);
    }
    if (!in.ok())
        return in.refusal();
    if (const QString why = refusalFor(field, value); !why.isEmpty())
        return ServiceReply::refused(why);

    ServiceReply reply =
        ctx.writeUnlessRefused(QStringLiteral("修改成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
            // The column name comes from the fixed list above, never from the request.
            if (Sql::change(db, QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(field), {value, userId})
                != 1)
                return QStringLiteral("用户不存在");
            return std::nullopt;
        });
    if (reply.json().value(QStringLiteral("status")).toInt() != ReplyStatus::Done)
        return reply;
    return ServiceReply::ok(QJsonObject{{field, value}}, QStringLiteral("修改成功"));
}

ServiceReply ProfileRequests::updateUserImg(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    if (!in.ok())
        return in.refusal();
    const UploadedFile *image = ctx.request.file(QLatin1String("image"));
    if (!image)
        return ServiceReply::refused(QStringLiteral("请选择头像图片"));

    QString why;
    const QString path = ctx.uploads.store(QString::fromLatin1(kAvatarFolder), image->data, &why);
    if (path.isEmpty())
        return ServiceReply::refused(why);

    QString previous;
    ServiceReply reply =
        ctx.writeUnlessRefused(QStringLiteral("头像上传成功"), [&](QSqlDatabase &db) -> std::optional<QString> {
            previous = Sql::value(db, QStringLiteral("SELECT headImg FROM users WHERE id = ?"), {userId}).toString();
            if (Sql::change(db, QStringLiteral("UPDATE users SET headImg = ? WHERE id = ?"), {path, userId}) != 1)
                return QStringLiteral("用户不存在");
            return std::nullopt;
        });
    if (reply.json().value(QStringLiteral("status")).toInt() != ReplyStatus::Done) {
        QFile::remove(storedFile(ctx.uploads, path));
        return reply;
    }
    // The replaced avatar is no one's any more.
    if (const QString old = storedFile(ctx.uploads, previous); !old.isEmpty() && previous != path)
        QFile::remove(old);
    return ServiceReply::ok(path, QStringLiteral("头像上传成功"));
}
