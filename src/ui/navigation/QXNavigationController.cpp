/*
 * Gives every navigation stack the application's look and back behaviour. The first controller
 * built sets the NavigationBar defaults once per process, and each controller then styles its own
 * bar, including the overlay colour. pushViewController adds the back item to every screen except
 * the root and always animates. The back item goes through back, which defers to a screen's
 * customBackAction.
 */
#include "QXNavigationController.h"

#include "NavigationBar.h"
#include "NavigationItem.h"
#include "BarButtonItemExtension.h"
#include "NavigationBarExtension.h"
#include "Theme.h"

#include <QFont>

namespace {
using Theme::systemFont;

void styleBar(NavigationBar *bar)
{
    bar->setTitleTextAttributes(Qt::white, systemFont(17, true));
    bar->setItemTextAttributes(Qt::white, systemFont(16), Theme::disabledBarItem(), systemFont(14));
    NavigationBarExtension::qx_setBackgroundColor(bar, QXNavigationController::themeColor());
}
} // namespace

QXNavigationController::QXNavigationController(ViewController *root, QWidget *parent)
    : NavigationController(root, parent)
{
    initializeAppearance();
    styleBar(navigationBar());
}

QColor QXNavigationController::themeColor()
{
    return Theme::theme();
}

void QXNavigationController::initializeAppearance()
{
    // A function-local flag, so only the first controller built sets the defaults.
    static bool done = false;
    if (done)
        return;
    done = true;
    NavigationBar::setDefaultBarColor(themeColor());
    NavigationBar::setDefaultTitleTextAttributes(Qt::white, systemFont(17, true));
    NavigationBar::setDefaultItemTextAttributes(Qt::white, systemFont(16), Theme::disabledBarItem(), systemFont(14));
}

void QXNavigationController::pushViewController(ViewController *vc, bool animated)
{
    Q_UNUSED(animated)
    if (!vc)
        return;
    // An empty stack means vc becomes the root: it keeps its own left item and the tab bar.
    if (!viewControllers().isEmpty()) {
        vc->setHidesBottomBarWhenPushed(true);
        BarButtonItem *backItem = BarButtonItemExtension::leftItemWithTarget(
            this, [this] { back(); }, QStringLiteral("nav_back"), QStringLiteral("nav_back"));
        backItem->customView()->setObjectName(QString::fromLatin1(kBackButtonName));
        vc->navigationItem()->setLeftBarButtonItem(backItem);
    }
    NavigationController::pushViewController(vc, true);
}

void QXNavigationController::back()
{
    ViewController *visible = visibleViewController();
    if (visible && visible->respondsToCustomBackAction()) {
        visible->customBackAction();
        return;
    }
    // Closes the keyboard before popping the top screen.
    endEditing();
    popViewController(true);
}

bool QXNavigationController::backSwipeShouldBegin() const
{
    // A stack holding only its root has nothing to swipe back to.
    return viewControllers().size() > 1;
}
