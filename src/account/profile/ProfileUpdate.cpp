#include "ProfileUpdate.h"

#include "QXNetworkingApi.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonValue>
#include <QVariant>

QString ProfileUpdate::applyFieldReply(const QJsonObject &reply, const QString &field, const QString &sent)
{
    if (ReplyEnvelope::status(reply) < 1)
        return QString();
    const QJsonValue echoed = reply.value(QStringLiteral("result")).toObject().value(field);
    // A reply that does not say what it stored keeps what the member sent.
    const QString value = echoed.isString() ? echoed.toString() : sent;
    auto user = VLMUserManager::defaultUserManager()->user();
    if (!user)
        return value;
    if (field == QLatin1String("nickName"))
        user->nickName = value;
    else if (field == QLatin1String("alipayName"))
        user->alipayName = value;
    else if (field == QLatin1String("bankCode"))
        user->bankCode = value;
    VLMUserManager::saveUser(user);
    return value;
}

bool ProfileUpdate::applyAvatarReply(const QJsonObject &reply)
{
    if (ReplyEnvelope::status(reply) < 1)
        return false;
    const QString path = reply.value(QStringLiteral("result")).toString();
    if (path.isEmpty())
        return false;
    auto user = VLMUserManager::defaultUserManager()->user();
    if (!user)
        return false;
    user->headImg = path;
    return VLMUserManager::saveUser(user);
}

void ProfileUpdate::updateField(const QString &field, const QString &value, Done done)
{
    const QVariantMap parameters{
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->requestUserId()},
        {field, value},
    };
    QXNetworkingApi::POST(
        QStringLiteral("user/UpdateUserNickName"), parameters,
        [field, value, done](QNetworkReply *, const QJsonObject &reply) {
            if (ReplyEnvelope::status(reply) < 1) {
                done(false, ReplyEnvelope::msg(reply));
                return;
            }
            applyFieldReply(reply, field, value);
            done(true, QStringLiteral("修改成功"));
        },
        [done](QNetworkReply *, const QString &message) { done(false, message); });
}

void ProfileUpdate::uploadAvatar(const QByteArray &jpeg, Done done)
{
    QXNetworkingApi::uploadWithPOST(
        QStringLiteral("artical/updateUserImg"),
        QVariantMap{{QStringLiteral("userId"), VLMUserManager::defaultUserManager()->requestUserId()}}, jpeg,
        [done](const QJsonObject &reply) {
            const bool accepted = applyAvatarReply(reply);
            done(accepted, ReplyEnvelope::msg(reply));
        },
        [done](const QString &message) { done(false, message); });
}
