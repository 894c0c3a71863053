/*
 * Keeps a stack of view controllers, with the root at the bottom and the visible screen at the
 * top, plus its own navigation bar. Pushing appends, popping removes the last one but never the
 * root, and setViewControllers replaces the whole stack. The animation flags are ignored. Pop-to
 * calls, hiding the bar, the back swipe and layout do nothing.
 */
#include "NavigationController.h"
#include "NavigationBar.h"

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    m_bar = new NavigationBar(this);
    // A null root leaves the stack empty, so topViewController answers null until something is
    // pushed.
    if (root)
        m_stack.append(root);
}
NavigationController::~NavigationController() = default;
void NavigationController::pushViewController(ViewController *vc, bool) { m_stack.append(vc); }
// With one controller or none, nothing is removed and null is returned. Pushing A onto root R and
// popping twice gives A, then null, leaving R.
ViewController *NavigationController::popViewController(bool) { return m_stack.size() > 1 ? m_stack.takeLast() : nullptr; }
QList<ViewController *> NavigationController::popToRootViewController(bool) { return {}; }
QList<ViewController *> NavigationController::popToViewController(ViewController *, bool) { return {}; }
// The list is taken as given, empty or with duplicates, so it can leave the stack with no root.
void NavigationController::setViewControllers(const QList<ViewController *> &vcs, bool) { m_stack = vcs; }
ViewController *NavigationController::topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
ViewController *NavigationController::visibleViewController() const { return topViewController(); }
QList<ViewController *> NavigationController::visibleChildViewControllers() const { return {}; }
bool NavigationController::isNavigationBarHidden() const { return false; }
void NavigationController::setNavigationBarHidden(bool) {}
bool NavigationController::beginBackSwipe() { return false; }
// A swipe back is offered only when there is a screen below the top one.
bool NavigationController::backSwipeShouldBegin() const { return m_stack.size() > 1; }
void NavigationController::backItemTapped() {}
TabBarItem *NavigationController::tabBarItem() { return ViewController::tabBarItem(); }
void NavigationController::resizeEvent(QResizeEvent *) {}
bool NavigationController::eventFilter(QObject *, QEvent *) { return false; }
