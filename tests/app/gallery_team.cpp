// Gallery entries of the daily sign-in, the team and the invitation.
#include "Gallery.h"

#include "AlertController.h"
#include "NavigationController.h"
#include "VLMHRegistViewController.h"
#include "VLMHRegistViewModel.h"
#include "VLMHSignInViewController.h"
#include "VLMHSignInViewModel.h"
#include "VLMHTeamViewController.h"
#include "VLMHTeamViewModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// Returns null when the root is not a NavigationController or its top screen is not of type
// Screen. The gallery setups below dereference the result without checking, so each must be paired
// with a root built by titled of the same type.
template <typename Screen>
Screen *teamScreenOf(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
}

// Builds the screen of the given type, sets its title and wraps it in navigation, which is the
// shape teamScreenOf expects.
template <typename Screen>
ViewController *titled(const QString &title)
{
    auto *screen = new Screen;
    screen->setTitle(title);
    return Gallery::inNavigation(screen);
}

// Signed days of the current month (whatever month the gallery runs in).
QJsonObject signReply(bool mayStillSign)
{
    // Day numbers are kept only when they are before today's day, so no listed date is in the
    // future. For example, on the 8th of a month, days 1, 2, 4 and 7 are kept.
    const QDate today = QDate::currentDate();
    QJsonArray days;
    for (int d : {1, 2, 4, 7, 8, 9, 12})
        if (d < today.day())
            days.append(QDate(today.year(), today.month(), d).toString(QStringLiteral("yyyy-MM-dd")));
    // When signing is no longer possible, today's date is added, so the screen shows today as
    // already signed. The "boolean" field carries the same flag.
    if (!mayStillSign)
        days.append(today.toString(QStringLiteral("yyyy-MM-dd")));
    return {{"status", 1}, {"result", QJsonObject{{"signbonus", 2}, {"boolean", mayStillSign}, {"list", days}}}};
}

// With members, "teamNumber" is 9 while "firstNumber" is the list size, 4, so the two counts
// differ on screen. The third member has no "nickName" key. Without members, both counts are 0 and
// the list is empty.
QJsonObject teamReply(bool withMembers)
{
    QJsonArray people;
    if (withMembers) {
        people.append(
            QJsonObject{{"code", "13800000002"}, {"nickName", QStringLiteral("华仔")}, {"ownCode", "QX100002"}});
        people.append(
            QJsonObject{{"code", "13800000003"}, {"nickName", QStringLiteral("芳芳")}, {"ownCode", "QX100003"}});
        people.append(QJsonObject{{"code", "13800000004"}, {"ownCode", "QX100004"}});
        people.append(
            QJsonObject{{"code", "13800000005"}, {"nickName", QStringLiteral("强哥")}, {"ownCode", "QX100005"}});
    }
    return {{"status", 1},
            {"result",
             QJsonObject{{"teamNumber", withMembers ? 9 : 0}, {"firstNumber", people.size()}, {"list2", people}}}};
}

// Expects a root built by titled<VLMHRegistViewController>; the screen pointer is used unchecked.
void showInvitation(ViewController *root, bool keepWarning)
{
    auto *screen = teamScreenOf<VLMHRegistViewController>(root);
    if (!keepWarning) {
        // The loop ends only once current() returns null, so each dismiss must make the next
        // alert, or none, current.
        while (AlertController *alert = AlertController::current())
            alert->dismiss();
    }
    // The reply is applied to the view model before fetchDidSucceed is called, so the screen reads
    // a filled model when it is told the fetch succeeded.
    screen->viewModel()->applyReply(
        {{"status", 1},
         {"result", QJsonObject{{"inviteCode", "QX100006"},
                                {"share_address", "https://downloads.example.com/member-client?invite=QX100001"}}}});
    screen->fetchDidSucceed();
}
} // namespace

// The two sign-in entries differ only in the flag passed to signReply. true leaves today open to
// sign.
QX_GALLERY_SCREEN(
    "home-signin", [] { return titled<VLMHSignInViewController>(QStringLiteral("签到")); },
    [](ViewController *root) {
        auto *screen = teamScreenOf<VLMHSignInViewController>(root);
        screen->viewModel()->applyReply(signReply(true));
        screen->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "home-signin-signed", [] { return titled<VLMHSignInViewController>(QStringLiteral("签到")); },
    [](ViewController *root) {
        auto *screen = teamScreenOf<VLMHSignInViewController>(root);
        screen->viewModel()->applyReply(signReply(false));
        screen->fetchDidSucceed();
    });

// "home-team" and "home-team-empty" differ only in whether teamReply fills the member list.
QX_GALLERY_SCREEN(
    "home-team", [] { return titled<VLMHTeamViewController>(QStringLiteral("我的团队")); },
    [](ViewController *root) {
        auto *screen = teamScreenOf<VLMHTeamViewController>(root);
        screen->viewModel()->applyReply(teamReply(true));
        screen->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "home-team-empty", [] { return titled<VLMHTeamViewController>(QStringLiteral("我的团队")); },
    [](ViewController *root) {
        auto *screen = teamScreenOf<VLMHTeamViewController>(root);
        screen->viewModel()->applyReply(teamReply(false));
        screen->fetchDidSucceed();
    });

QX_GALLERY_SCREEN(
    "home-invite", [] { return titled<VLMHRegistViewController>(QStringLiteral("分享栖蓝")); },
    [](ViewController *root) { showInvitation(root, false); });

QX_GALLERY_SCREEN(
    "home-invite-warning", [] { return titled<VLMHRegistViewController>(QStringLiteral("分享栖蓝")); },
    [](ViewController *root) { showInvitation(root, true); });
