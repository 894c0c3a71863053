// Gallery entries of the home tab.
#include "Gallery.h"

#include "NavigationController.h"
#include "QXTabBarController.h"
#include "TabBarController.h"
#include "UserDefaults.h"
#include "VLMHomeViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// Goes from the tab bar to the navigation controller of tab 0, then to that stack's root screen
// (index 0, not the top one). Returns null if any step does not match.
VLMHomeViewController *homeOf(ViewController *root)
{
    auto *shell = qobject_cast<TabBarController *>(root);
    auto *nav = shell ? qobject_cast<NavigationController *>(shell->viewControllers().value(0)) : nullptr;
    return nav ? qobject_cast<VLMHomeViewController *>(nav->viewControllers().value(0)) : nullptr;
}

// What the service's "artical/selectTopArticle" answers on a busy day.
void showFixture(ViewController *root)
{
    VLMHomeViewController *home = homeOf(root);
    if (!home)
        return;
    const QJsonArray articles{
        QJsonObject{{"articleId", 101}, {"title", QStringLiteral("系统升级公告")}, {"time", "2026-12-13 09:00:00"}},
        QJsonObject{
            {"articleId", 102}, {"title", QStringLiteral("关于按时打款的提醒")}, {"time", "2026-12-11 18:30:00"}},
        QJsonObject{{"articleId", 103}, {"title", QStringLiteral("新会员注册指引")}, {"time", "2026-12-07 10:15:00"}},
    };
    // Three articles and a count of 1286 are applied as one reply. Processing events afterwards
    // lets the tab lay them out before the picture is taken.
    home->showTopArticles({{"status", 1}, {"count", 1286}, {"result", articles}});
    QCoreApplication::processEvents();
}

ViewController *shellWithUnread()
{
    // The unread count is stored before the shell is created.
    UserDefaults::standard()->setObject(3, QStringLiteral("newMsgCount"));
    return new QXTabBarController;
}
} // namespace

// Both home entries build the same shell with three unread messages.
QX_GALLERY_SCREEN("home-tab", shellWithUnread, showFixture);

QX_GALLERY_SCREEN("home-tab-activation-alert", shellWithUnread, [](ViewController *root) {
    showFixture(root);
    // The alert is shown after the fixture, so it appears over a filled home tab.
    if (VLMHomeViewController *home = homeOf(root))
        home->showActivationAlert(2);
});
