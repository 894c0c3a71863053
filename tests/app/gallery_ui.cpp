// Gallery entries of the base UI layer: navigation and tab shell.
#include "QXGallery.h"

#include "NavigationController.h"
#include "PlaceholderViewController.h"
#include "QXNavgationBar.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "UserDefaults.h"

#include <QLabel>

namespace {
void selectTab(ViewController *root, int index)
{
    if (auto *shell = qobject_cast<TabBarController *>(root))
        shell->setSelectedIndex(index);
}

// What the tab roots do at the end of their viewWillAppear, with 7 unread.
void showUnreadBadge(ViewController *root)
{
    auto *shell = qobject_cast<TabBarController *>(root);
    if (!shell)
        return;
    UserDefaults::standard()->setObject(7, QStringLiteral("newMsgCount"));
    auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
    QXTabBarController::applyMessageBadge(nav->viewControllers().first());
}
} // namespace

QX_GALLERY_SCREEN("ui-login-stack", [] {
    return ScreenRegistry::shared()->createNavigation(ScreenRegistry::shared()->create("VLMLoginViewController"));
});

QX_GALLERY_SCREEN("ui-tab-shell-home", [] { return new QXTabBarController; }, showUnreadBadge);

QX_GALLERY_SCREEN("ui-tab-shell-archive", [] { return new QXTabBarController; }, [](ViewController *root) {
    selectTab(root, 3);
    showUnreadBadge(root);
});

QX_GALLERY_SCREEN("ui-pushed-screen-back-item", [] { return new QXTabBarController; }, [](ViewController *root) {
    auto *shell = qobject_cast<TabBarController *>(root);
    auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("提供详情")), false);
});

QX_GALLERY_SCREEN("ui-spare-navgation-bar", [] {
    auto *screen = new ViewController;
    auto *bar = QXNavgationBar::initWithTitle(QStringLiteral("标题"));
    bar->setBarTintColor(QColor(177, 51, 200));
    bar->setTintColor(Qt::white);
    bar->setParent(screen);
    return screen;
});
