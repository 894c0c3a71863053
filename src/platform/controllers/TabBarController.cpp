/*
 * Holds child screens as tabs with one selected, shows only that one and fits each tab to the area
 * above a tab bar. While the controller is in the window, it drives the tabs' appearance hooks as
 * the selection changes. Bar clicks go through tabClicked to setSelectedIndex. Each add, replace
 * or destroy rebuilds the bar's items from the tabs' own tabBarItem. m_selected is -1 while there
 * are no tabs, and the bar hides when any screen on the selected navigation stack asks to hide the
 * bottom bar.
 */
#include "TabBarController.h"

#include "NavigationController.h"
#include "TabBar.h"
#include "TabBarItem.h"

TabBarController::TabBarController(QWidget *parent)
    : ViewController(parent)
{
    m_tabBar = new TabBar(this);
    connect(m_tabBar, &TabBar::tabClicked, this, &TabBarController::tabClicked);
}

TabBarController::~TabBarController()
{
    // Cuts the destroyed-signal links, so children deleted later in QWidget's teardown no longer
    // reach forget on this object.
    for (ViewController *vc : std::as_const(m_tabs))
        disconnect(vc, nullptr, this, nullptr);
}

void TabBarController::addChildViewController(ViewController *vc)
{
    // Null and duplicates are ignored, so adding a tab twice keeps a single entry.
    if (!vc || m_tabs.contains(vc))
        return;
    vc->setParentViewController(this);
    vc->setParent(this);
    // A tab deleted from elsewhere leaves m_tabs through forget.
    connect(vc, &QObject::destroyed, this, &TabBarController::forget);
    m_tabs.append(vc);
    // Keeps the bar stacked above the child widget, which was just reparented on top of it.
    m_tabBar->raise();
    refreshItems();
    layoutTabs();
    // The first tab added becomes selected and shown. It gets appearance hooks here only if the
    // controller is already in the window; otherwise they come when the controller itself appears.
    // Later tabs stay hidden.
    if (m_selected < 0) {
        m_selected = 0;
        m_tabBar->setSelectedIndex(0);
        vc->show();
        if (isInHierarchy()) {
            vc->beginAppearanceTransition(true, false);
            vc->endAppearanceTransition();
        }
    } else {
        vc->hide();
    }
    layoutTabs();
    updateTabBarVisibility();
}

void TabBarController::setViewControllers(const QList<ViewController *> &vcs)
{
    ViewController *old = selectedViewController();
    const bool inWindow = isInHierarchy();
    // The old selected tab disappears with its hooks before the list is rebuilt.
    if (old && inWindow)
        old->beginAppearanceTransition(false, false);
    if (old)
        old->hide();
    if (old && inWindow)
        old->endAppearanceTransition();
    const QList<ViewController *> previous = m_tabs;
    m_tabs.clear();
    m_selected = -1;
    // Tabs absent from the new list lose their parent link and are deleted later. Kept tabs are
    // re-added below, and because m_selected was reset to -1, the first one re-added becomes
    // selected.
    for (ViewController *vc : previous) {
        disconnect(vc, nullptr, this, nullptr);
        if (!vcs.contains(vc)) {
            vc->setParentViewController(nullptr);
            vc->deleteLater();
        }
    }
    for (ViewController *vc : vcs)
        addChildViewController(vc);
    refreshItems();
}

ViewController *TabBarController::selectedViewController() const
{
    // QList::value gives null for -1 or any index out of range.
    return m_tabs.value(m_selected);
}

QList<ViewController *> TabBarController::visibleChildViewControllers() const
{
    if (ViewController *vc = selectedViewController())
        return {vc};
    return {};
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range indices and the current index are ignored, so no hooks fire twice.
    if (index < 0 || index >= m_tabs.size() || index == m_selected)
        return;
    // Completes any running slide first, so the hook pairs of two transitions do not interleave.
    finishRunningTransitions();
    ViewController *from = selectedViewController();
    ViewController *to = m_tabs[index];
    const bool inWindow = isInHierarchy();
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    // Both will-hooks run before the widgets swap and both did-hooks after, and only while the
    // controller is in the window.
    if (inWindow) {
        if (from)
            from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    to->show();
    if (from)
        from->hide();
    layoutTabs();
    updateTabBarVisibility();
    if (inWindow) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    emit selectedIndexChanged(index);
}

void TabBarController::tabClicked(int index)
{
    // Clicking the selected tab pops it to its root when the tab is a NavigationController;
    // otherwise nothing happens.
    if (index == m_selected) {
        // Tapping the shown tab again goes back to the start of its stack.
        if (auto *nav = qobject_cast<NavigationController *>(selectedViewController()))
            nav->popToRootViewController(true);
        return;
    }
    setSelectedIndex(index);
}

bool TabBarController::isTabBarHidden() const
{
    return m_tabBar->isHidden();
}

void TabBarController::updateTabBarVisibility()
{
    bool hide = false;
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController())) {
        // The bar hides if any screen in the stack asks, not only the top one.
        for (ViewController *vc : nav->viewControllers())
            hide = hide || vc->hidesBottomBarWhenPushed();
    }
    // Relayout happens only when the state flips, since hiding the bar changes the children's
    // height.
    if (m_tabBar->isHidden() != hide) {
        m_tabBar->setHidden(hide);
        layoutTabs();
    }
}

void TabBarController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutTabs();
}

void TabBarController::layoutTabs()
{
    // The bar keeps its place at the bottom even while hidden; only the children's height depends
    // on it. With height 600, children get 600 - TabBar::kHeight while the bar shows and 600 while
    // hidden, never below 0.
    const int barH = m_tabBar->isHidden() ? 0 : TabBar::kHeight;
    m_tabBar->setGeometry(0, height() - TabBar::kHeight, width(), TabBar::kHeight);
    for (ViewController *vc : std::as_const(m_tabs))
        vc->setGeometry(0, 0, width(), qMax(0, height() - barH));
}

void TabBarController::refreshItems()
{
    QList<TabBarItem *> items;
    for (ViewController *vc : std::as_const(m_tabs))
        items.append(vc->tabBarItem());
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
}

void TabBarController::forget(QObject *object)
{
    // Finds the destroyed object by pointer comparison; an object that is not a tab is ignored.
    int index = -1;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (static_cast<QObject *>(m_tabs[i]) == object)
            index = i;
    }
    if (index < 0)
        return;
    m_tabs.removeAt(index);
    // The selection clamps to the new last tab and becomes -1 when none remain.
    if (m_selected >= m_tabs.size())
        m_selected = int(m_tabs.size()) - 1;
    if (ViewController *vc = selectedViewController())
        vc->show();
    refreshItems();
}
