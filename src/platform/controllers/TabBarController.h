#pragma once

#include "ViewController.h"

#include <QList>

class TabBar;

// Tabs above a 49-point tab bar. Only the selected tab is shown and receives
// appearance calls. The bar hides while the selected navigation stack holds a
// screen that hides the bottom bar.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);
    ~TabBarController() override;

    // Each becomes a tab (usually a NavigationController); takes ownership.
    void addChildViewController(ViewController *vc);
    void setViewControllers(const QList<ViewController *> &vcs);
    QList<ViewController *> viewControllers() const { return m_tabs; }

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    QList<ViewController *> visibleChildViewControllers() const override;

    TabBar *tabBar() const { return m_tabBar; }
    bool isTabBarHidden() const;
    // Re-reads whether the selected stack wants the bar hidden.
    void updateTabBarVisibility();

signals:
    void selectedIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void layoutForAppearance() override { layoutTabs(); }

private:
    friend class ViewController;
    void tabClicked(int index);
    void layoutTabs();
    void refreshItems();
    void forget(QObject *vc);

    TabBar *m_tabBar = nullptr;
    QList<ViewController *> m_tabs;
    int m_selected = -1;
};
