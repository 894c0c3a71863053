/*
 * Leaves a screen the way its container calls for: it pops to the screen beneath, or else
 * dismisses the presented stack. A variant for screens opened from a notification clears the push
 * mark first.
 */
#include "BackAction.h"

#include "NavigationController.h"
#include "UserDefaults.h"
#include "ViewController.h"

void BackAction::back(ViewController *screen)
{
    if (!screen)
        return;
    screen->endEditing();
    if (NavigationController *nav = screen->navigationController()) {
        const QList<ViewController *> stack = nav->viewControllers();
        const qsizetype index = stack.indexOf(screen);
        // Index 0 (the root of the stack) and -1 (not in the stack) both fall through to the
        // dismiss case.
        if (index > 0) {
            nav->popToViewController(stack.at(index - 1), true);
            return;
        }
    }
    // The first screen of a presented stack: its presenter takes the stack away.
    if (ViewController *presenter = screen->presentingViewController())
        presenter->dismissViewController(true);
}

void BackAction::backFromNotification(ViewController *screen)
{
    if (!screen)
        return;
    const QString key = QString::fromLatin1(kPushKey);
    UserDefaults *defaults = UserDefaults::standard();
    // Only a stored value equal to the key counts as the mark; because it is cleared before the
    // dismiss, a later back tap no longer takes this path.
    if (defaults->stringForKey(key) == key) {
        defaults->setObject(QStringLiteral(""), key);
        defaults->synchronize();
        if (ViewController *presenter = screen->presentingViewController()) {
            screen->endEditing();
            presenter->dismissViewController(true);
            return;
        }
    }
    back(screen);
}
