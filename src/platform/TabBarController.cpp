/*
 * Keeps the child controllers of a tab interface in a list and the index of the selected one, with
 * -1 meaning none. The TabBar is created in the constructor as a child of this controller.
 */
#include "TabBarController.h"
#include "TabBar.h"

TabBarController::TabBarController(QWidget *parent) : ViewController(parent) { m_tabBar = new TabBar(this); }
TabBarController::~TabBarController() = default;
// The first child added becomes the selection; later additions leave the selection where it is.
void TabBarController::addChildViewController(ViewController *vc) { m_tabs.append(vc); if (m_selected < 0) m_selected = 0; }
// Replacing the list resets the selection: 0 for a non-empty list, -1 for an empty one.
void TabBarController::setViewControllers(const QList<ViewController *> &vcs) { m_tabs = vcs; m_selected = vcs.isEmpty() ? -1 : 0; }
void TabBarController::setSelectedIndex(int index) { m_selected = index; }
// value() yields nullptr for -1 or any index past the end, so an unchecked setSelectedIndex cannot
// make this read out of range.
ViewController *TabBarController::selectedViewController() const { return m_tabs.value(m_selected); }
QList<ViewController *> TabBarController::visibleChildViewControllers() const { return {}; }
bool TabBarController::isTabBarHidden() const { return false; }
void TabBarController::updateTabBarVisibility() {}
void TabBarController::resizeEvent(QResizeEvent *) {}
void TabBarController::tabClicked(int) {}
void TabBarController::layoutTabs() {}
void TabBarController::refreshItems() {}
void TabBarController::forget(QObject *) {}
