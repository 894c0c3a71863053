#pragma once

#include "ViewController.h"

#include <QList>

class NavigationBar;
class QAbstractAnimation;

// A stack of screens under a navigation bar (64 points: 20 status strip + 44 bar).
// Only the top screen is shown; pushing slides the new screen in from the right.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    virtual void pushViewController(ViewController *vc, bool animated);
    // Pops the top screen (never the root); it is deleted after its did-disappear.
    virtual ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *vc, bool animated);
    // Replaces the whole stack (screens left out are deleted).
    void setViewControllers(const QList<ViewController *> &vcs, bool animated = false);

    QList<ViewController *> viewControllers() const { return m_stack; }
    ViewController *topViewController() const;
    // The top screen, or what it presented.
    ViewController *visibleViewController() const;
    QList<ViewController *> visibleChildViewControllers() const override;

    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden);

    // Back-swipe: pops when backSwipeShouldBegin() agrees; returns whether it popped.
    bool beginBackSwipe();
    virtual bool backSwipeShouldBegin() const;

    // What the default back item does: the top screen's custom back action when it
    // has one, else close the keyboard and pop.
    virtual void backItemTapped();

    // With a navigation controller the tab item is its root screen's.
    TabBarItem *tabBarItem() override;

    static constexpr int kBarHeight = 64;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void layoutForAppearance() override { layoutContent(); }

private:
    friend class ViewController;
    void adopt(ViewController *vc);
    void layoutContent();
    void refreshBar();
    void transition(ViewController *from, ViewController *to, bool push, bool animated,
                    QList<ViewController *> removed);
    void forget(QObject *vc);
    QRect contentRect() const;
    void updateTabBar();

    NavigationBar *m_bar = nullptr;
    QWidget *m_content = nullptr;
    QList<ViewController *> m_stack;
    QPointer<ViewController> m_barItemsFor;
    QPoint m_swipeStart;
    bool m_swipeTracking = false;
};
