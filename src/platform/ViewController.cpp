/*
 * Base class of the application's screens. viewDidLoad runs at most once, the first time
 * loadViewIfNeeded is called. The navigation and tab-bar items are created on first access and
 * then reused. Whether transitions are animated is a single static flag shared by every
 * controller.
 */
#include "ViewController.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "TabBarController.h"
#include "TabBarItem.h"

ViewController::ViewController(QWidget *parent) : QWidget(parent) {}
ViewController::~ViewController() = default;
void ViewController::loadViewIfNeeded()
{
    // The flag is set before viewDidLoad runs, so a nested loadViewIfNeeded call from inside
    // viewDidLoad does not run it a second time.
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}
// Emits titleChanged on every call, even when the title is unchanged.
void ViewController::setTitle(const QString &title) { m_title = title; emit titleChanged(title); }
NavigationItem *ViewController::navigationItem()
{
    // Created lazily with this controller passed to the constructor; each later call returns the
    // same item.
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}
TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new TabBarItem(this);
    return m_tabBarItem;
}
NavigationController *ViewController::navigationController() const { return nullptr; }
TabBarController *ViewController::tabBarController() const { return nullptr; }
void ViewController::presentViewController(ViewController *, bool, std::function<void()>) {}
void ViewController::dismissViewController(bool, std::function<void()>) {}
ViewController *ViewController::presentedViewController() const { return nullptr; }
ViewController *ViewController::presentingViewController() const { return nullptr; }
void ViewController::endEditing() {}
// File-scope static: changing it through any controller affects all of them.
static bool s_animations = true;
void ViewController::setAnimationsEnabled(bool enabled) { s_animations = enabled; }
bool ViewController::animationsEnabled() { return s_animations; }
void ViewController::finishRunningTransitions() {}
void ViewController::beginAppearanceTransition(bool, bool) {}
void ViewController::endAppearanceTransition() {}
ViewController *ViewController::topLevelAncestor() const { return nullptr; }
// With nothing presented, this controller itself is the end of the chain.
ViewController *ViewController::lastPresentedInChain() { return this; }
void ViewController::dismissPresented(bool, std::function<void()>) {}
PhoneWindow *ViewController::phoneWindow() const { return nullptr; }
