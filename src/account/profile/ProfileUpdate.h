#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class Action;

// The member's profile changes as the archive tab and the profile edit send
// them, and what an accepted reply writes into the stored member. Each is sent
// through the screen's action, which the screen makes detached and judged by
// ReplyRule::nonZero(): a change the member sent is not tied to the screen,
// its reply is stored even when the screen has closed meanwhile (the screens'
// callbacks hold them weakly), so the stored member never falls behind the
// service. Each answers whether it was sent (not while `action` is busy).
class ProfileUpdate
{
public:
    // `accepted` is told whether the service took the change and the text to
    // show: "msg" of a refusal, "修改成功" otherwise, or the transport failure.
    using Done = std::function<void(bool accepted, const QString &text)>;

    // "user/UpdateUserNickName" with "userId" and `field` ("nickName",
    // "alipayName" or "bankCode") = `value`. On acceptance the stored member's
    // field is written before `done` runs.
    static bool updateField(Action *action, const QString &field, const QString &value, Done done);
    // "artical/updateUserImg" with "userId" and the JPEG bytes. On acceptance
    // the stored `headImg` becomes "result"; `done` shows the service's "msg"
    // either way.
    static bool uploadAvatar(Action *action, const QByteArray &jpeg, Done done);

    // The reply rules. An accepted field reply stores the value under the key
    // in "result", or the value that was sent when the reply lacks it; answers
    // the value stored, or a null text for a refusal.
    static QString applyFieldReply(const QJsonObject &reply, const QString &field, const QString &sent);
    // An accepted upload reply stores "result" (a text) as `headImg`; answers
    // whether it did. A reply without a usable path changes nothing.
    static bool applyAvatarReply(const QJsonObject &reply);

    // How a screen tells the member the outcome of a change: the status bar's
    // indicator stops, and the text shows as a success or as a notice.
    static void showOutcome(bool accepted, const QString &text);

    ProfileUpdate() = delete;
};
