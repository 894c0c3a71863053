#pragma once

#include <functional>
#include <QPointer>
#include <QString>
#include <QWidget>

class NavigationItem;
class TabBarItem;
class NavigationController;
class TabBarController;
class PhoneWindow;

// A screen. The widget is its view. Containers (navigation, tab bar) and the
// window drive the appearance hooks; a screen receives them only while it is
// part of what the window shows, and never twice in a row.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class AppearanceState {
        Disappeared,
        Appearing,
        Appeared,
        Disappearing
    };
    Q_ENUM(AppearanceState)

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // For code written against "the screen's view": the screen itself.
    QWidget *view() { return this; }

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    AppearanceState appearanceState() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == AppearanceState::Appeared; }
    // Appearing or appeared: part of what the window shows.
    bool isInHierarchy() const
    {
        return m_appearance == AppearanceState::Appearing || m_appearance == AppearanceState::Appeared;
    }

    QString title() const { return m_title; }
    // Also the navigation title and the tab title.
    void setTitle(const QString &title);

    NavigationItem *navigationItem();
    virtual TabBarItem *tabBarItem();

    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    ViewController *parentViewController() const { return m_parentVC; }
    // Screens shown by this container now (navigation top, selected tab).
    virtual QList<ViewController *> visibleChildViewControllers() const { return {}; }

    void presentViewController(ViewController *vc, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;

    // Embedding: a screen that shows another screen inside its own view
    // becomes that screen's parent, so the child finds the navigation and tab
    // controllers above it. The parent passes appearance on to the children it
    // answers in visibleChildViewControllers().
    void embedChildViewController(ViewController *child);
    void unembedChildViewController(ViewController *child);

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    virtual bool respondsToCustomBackAction() const { return false; }
    virtual void customBackAction() {}

    // Closes the keyboard: whatever inside the screen has focus loses it.
    void endEditing();

    // Transitions (push, pop, present, dismiss) slide briefly unless disabled;
    // tests switch them off to run synchronously.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();
    // Completes a running transition at once (its did-hooks and completion run).
    static void finishRunningTransitions();

    // Container plumbing: drive this screen's appearance (and its visible children's).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

signals:
    void titleChanged(const QString &title);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // Containers place their children here before they appear (a hidden
    // widget gets its resize event only when shown, too late for viewDidLoad).
    virtual void layoutForAppearance() {}

    void setParentViewController(ViewController *parent)
    {
        m_parentVC = parent;
        m_parentObject = parent;
    }

    // Runs `step` from 0 to 1 (eased) over `ms`, then `done`; both at once when
    // not animated or when animations are off. finishRunningTransitions() ends it early.
    static void runTransition(int ms, bool animated, std::function<void(qreal)> step, std::function<void()> done);

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class PhoneWindow;

    ViewController *topLevelAncestor() const;
    ViewController *lastPresentedInChain();
    void dismissPresented(bool animated, std::function<void()> completion);
    PhoneWindow *phoneWindow() const;

    bool m_loaded = false;
    bool m_hidesBottomBar = false;
    bool m_transitionAnimated = false;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    TabBarItem *m_tabBarItem = nullptr;
    QPointer<ViewController> m_parentVC;
    QPointer<QObject> m_parentObject; // the same, readable while the parent is being torn down
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
};
