/*
 * Gates screens on a stored member session and performs the phone-number login. A screen calls
 * isUserLogedInInViewController; without a session a navigation holding a fresh login screen is
 * presented over it, and the caller gets false. loginWithPhone checks the number locally, sends it
 * as a query, and on a reply the sign-in rule accepts stores the member with the reply's token
 * before reporting the reply's message.
 */
#include "VLMLoginHelper.h"

#include "NavigationController.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ViewController.h"
#include "ReplyEnvelope.h"
#include "ReplyRule.h"
#include "VLMUser.h"
#include "VLMUserManager.h"

#include <QJsonObject>

bool VLMLoginHelper::isUserLogedIn()
{
    return VLMUserManager::defaultUserManager()->user().has_value();
}

bool VLMLoginHelper::isUserLogedInInViewController(ViewController *screen)
{
    if (isUserLogedIn())
        return true;
    return switchToLoginVc(screen);
}

bool VLMLoginHelper::switchToLoginVc(ViewController *screen)
{
    if (!screen)
        return false;
    ScreenRegistry *screens = ScreenRegistry::shared();
    screen->presentViewController(screens->createNavigation(screens->create(ScreenName::Login)), true);
    // Answers false even after presenting, so the caller stops whatever needed a member.
    return false;
}

void VLMLoginHelper::loginWithPhone(const QString &phone, MessageBlock success, MessageBlock failure)
{
    // The number goes into the query as it is: anything but digits could add
    // fields of its own, so it is not sent.
    const bool digits = !phone.isEmpty() && std::all_of(phone.cbegin(), phone.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits) {
        if (failure)
            failure(QStringLiteral("请输入正确的手机号"));
        return;
    }
    QXNetworkingApi::GET(
        QStringLiteral("user/login?code=%1").arg(phone),
        [success, failure](QNetworkReply *, const QJsonObject &reply) {
            // Only a Done verdict counts as a login; any other verdict leaves the stored session
            // untouched and goes to failure.
            const bool accepted = ReplyRule::signIn().judge(reply) == ReplyRule::Verdict::Done;
            if (accepted) {
                VLMUser user;
                QXJsonRecord::fill(user, reply.value(QStringLiteral("result")).toObject());
                user.token = reply.value(QStringLiteral("token")).toString();
                // isSetPwd is read only when present, so a reply without it keeps VLMUser's
                // default.
                if (reply.contains(QStringLiteral("isSetPwd")))
                    user.isSetPwd = QXJsonRecord::valueAs<bool>(reply.value(QStringLiteral("isSetPwd")));
                VLMUserManager::saveUser(user);
            }
            // The user is saved before this check, but neither outcome is reported unless a
            // success callback was given.
            if (!success)
                return;
            if (accepted)
                success(ReplyEnvelope::msg(reply));
            else if (failure)
                failure(ReplyEnvelope::msg(reply));
        },
        [failure](QNetworkReply *, const QString &message) {
            if (failure)
                failure(message);
        });
}
