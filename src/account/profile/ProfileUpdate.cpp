/*
 * Sends profile changes through a caller's Action and writes accepted replies into the stored
 * member held by VLMUserManager. updateField and uploadAvatar build the requests. Their accepted
 * callbacks pass the reply to applyFieldReply or applyAvatarReply, which judge it again with
 * ReplyRule::nonZero before touching the stored member. The caller's Done then receives the
 * result, and showOutcome is the shared way to present it.
 */
#include "ProfileUpdate.h"

#include "Action.h"
#include "NetworkActivity.h"
#include "ProgressHUD.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonValue>
#include <QVariant>

QString ProfileUpdate::applyFieldReply(const QJsonObject &reply, const QString &field, const QString &sent)
{
    if (ReplyRule::nonZero().judge(reply) != ReplyRule::Verdict::Done)
        return QString();
    // Example: with field "nickName", {"result":{"nickName":"Ann"}} stores "Ann"; a non-string
    // value under the key also falls back to the text that was sent.
    const QJsonValue echoed = reply.value(QStringLiteral("result")).toObject().value(field);
    // A reply that does not say what it stored keeps what the member sent.
    const QString value = echoed.isString() ? echoed.toString() : sent;
    auto user = VLMUserManager::defaultUserManager()->user();
    if (!user)
        return value;
    // Any other field name changes nothing, but the member is still saved.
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
    if (ReplyRule::nonZero().judge(reply) != ReplyRule::Verdict::Done)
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

bool ProfileUpdate::updateField(Action *action, const QString &field, const QString &value, Done done)
{
    const QVariantMap parameters{
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->requestUserId()},
        {field, value},
    };
    // A refusal and a transport failure both report "not accepted" together with their text.
    const auto refused = [done](const QString &text) { done(false, text); };
    return action->post(
        QStringLiteral("user/UpdateUserNickName"), parameters,
        {.refused = refused, .failed = refused, .accepted = [field, value, done](const QJsonObject &reply) {
             // The value applyFieldReply stored is not consulted: once the action accepts, `done`
             // always gets true and the fixed success text.
             applyFieldReply(reply, field, value);
             done(true, QStringLiteral("修改成功"));
         }});
}

bool ProfileUpdate::uploadAvatar(Action *action, const QByteArray &jpeg, Done done)
{
    const auto refused = [done](const QString &text) { done(false, text); };
    return action->upload(
        QStringLiteral("artical/updateUserImg"),
        QVariantMap{{QStringLiteral("userId"), VLMUserManager::defaultUserManager()->requestUserId()}}, jpeg,
        {.refused = refused, .failed = refused, .accepted = [done](const QJsonObject &reply) {
             // Success here also needs a non-empty path, a stored member and a successful save; if
             // any is missing, the member sees the reply's msg shown as not accepted.
             const bool accepted = applyAvatarReply(reply);
             done(accepted, ReplyEnvelope::msg(reply));
         }});
}

void ProfileUpdate::showOutcome(bool accepted, const QString &text)
{
    NetworkActivity::setIndicatorVisible(false);
    if (accepted)
        ProgressHUD::showSuccessWithStatus(text);
    else
        ProgressHUD::showInfoWithStatus(text);
}
