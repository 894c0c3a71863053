/*
 * Builds the post-login tab shell and keeps the unread-message badge up to date. viewDidLoad
 * creates each tab's root screen from the registry by name. addChildViewController sets each
 * root's title and images and wraps it in its own QXNavigationController. The unread-count request
 * is held in a function-local static that setNewMessageCountRequest fills, and applyMessageBadge
 * runs it before reading the stored count.
 */
#include "QXTabBarController.h"

#include "Images.h"
#include "QXNavigationController.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "TabBar.h"
#include "TabBarItem.h"
#include "UserDefaults.h"

namespace {
std::function<void()> &newMessageCountRequest()
{
    // Empty until setNewMessageCountRequest is called, and shared by every caller in the process.
    static std::function<void()> request;
    return request;
}
} // namespace

QXTabBarController::QXTabBarController(QWidget *parent)
    : TabBarController(parent)
{
}

QList<QXTabBarController::Tab> QXTabBarController::tabs()
{
    return {
        {ScreenName::HomeTab, "首页", "tab_home_n", "tab_home_s"},
        {ScreenName::AccountTab, "账户", "tab_account_n", "tab_account_s"},
        {ScreenName::FinanceTab, "财务", "tab_finance_n", "tab_finance_s"},
        {ScreenName::ArchiveTab, "档案", "tab_archive_n", "tab_archive_s"},
    };
}

void QXTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    ScreenRegistry *screens = ScreenRegistry::shared();
    for (const Tab &tab : tabs()) {
        const QString title = QString::fromUtf8(tab.title);
        // Each root receives its tab title as a creation argument.
        ViewController *root = screens->create(QString::fromLatin1(tab.className), {{ScreenArg::title, title}});
        addChildViewController(root, title, QString::fromLatin1(tab.image), QString::fromLatin1(tab.selectedImage));
    }
}

void QXTabBarController::addChildViewController(ViewController *vc, const QString &title, const QString &image,
                                                const QString &selectedImage)
{
    vc->setTitle(title);
    TabBarItem *item = vc->tabBarItem();
    item->setTitle(title);
    item->setImage(Images::named(image));
    item->setSelectedImage(Images::named(selectedImage));
    // Set again for every tab added, always with the same two colours.
    tabBar()->setTitleColors(Theme::tabTitle(), QXNavigationController::themeColor());
    addChildViewController(new QXNavigationController(vc));
}

void QXTabBarController::applyMessageBadge(ViewController *tabRoot)
{
    // An empty request is skipped, and only the stored count is shown.
    if (const std::function<void()> &request = newMessageCountRequest())
        request();

    // The count known now; the reply of the request above shows next time.
    const qint64 count = UserDefaults::standard()->integerForKey(QStringLiteral("newMsgCount"));
    // A screen outside a tab shell gets no badge.
    TabBarController *shell = tabRoot ? tabRoot->tabBarController() : nullptr;
    if (!shell || shell->viewControllers().isEmpty())
        return;
    // The badge goes on the last tab of the shell.
    TabBarItem *item = shell->viewControllers().last()->tabBarItem();
    // Zero or less clears the badge: a count of 3 shows "3", and 0 shows nothing.
    item->setBadgeValue(count >= 1 ? QString::number(count) : QString());
}

void QXTabBarController::setNewMessageCountRequest(std::function<void()> request)
{
    newMessageCountRequest() = std::move(request);
}
