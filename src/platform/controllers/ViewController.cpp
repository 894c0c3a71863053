/*
 * Implements the base screen: lazy loading, title propagation to the navigation and tab items, the
 * parent chain used to find containers, modal presentation and dismissal, and the appearance state
 * machine. Presentation links live on each screen's top-level ancestor and form a chain through
 * m_presented and m_presenting. Present and dismiss walk that chain and slide the front screen
 * vertically through runTransition. Begin and end of an appearance transition must be paired:
 * begin sets Appearing or Disappearing and calls the will-hook, end moves on and calls the
 * did-hook, each recursing into the visible children. Running animations sit in a file-level list
 * so they can be jumped to their end.
 */
#include "ViewController.h"

#include "NavigationController.h"
#include "NavigationItem.h"
#include "PhoneWindow.h"
#include "TabBarController.h"
#include "TabBarItem.h"

#include <QApplication>
#include <QEasingCurve>
#include <QVariantAnimation>

namespace {
// A global switch read by runTransition; while it is false every transition completes
// synchronously.
bool s_animations = true;
// Animations started by runTransition and not yet finished, as guarded pointers so a deleted one
// reads as null.
QList<QPointer<QVariantAnimation>> s_running;
} // namespace

ViewController::ViewController(QWidget *parent)
    : QWidget(parent)
{
    // A screen is opaque white unless it says otherwise, so a sliding screen
    // never shows the one beneath through its gaps.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

ViewController::~ViewController()
{
    // Containers drop a screen deleted under them before it is half gone.
    if (auto *nav = qobject_cast<NavigationController *>(m_parentObject.data()))
        nav->forget(this);
    else if (auto *tab = qobject_cast<TabBarController *>(m_parentObject.data()))
        tab->forget(this);
    // A screen still presenting another schedules that screen for deletion along with itself.
    if (m_presented)
        m_presented->deleteLater();
}

void ViewController::loadViewIfNeeded()
{
    // viewDidLoad runs at most once per screen, and the flag is set before the call so a reentrant
    // call returns at once.
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void ViewController::setTitle(const QString &title)
{
    // Skips only when the stored title and an existing navigation item both already match.
    // Otherwise it writes both items and emits, even for an unchanged title.
    if (m_title == title && m_navigationItem && m_navigationItem->title() == title)
        return;
    m_title = title;
    navigationItem()->setTitle(title);
    // The qualified call bypasses any override of tabBarItem and titles the base item.
    ViewController::tabBarItem()->setTitle(title);
    emit titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

NavigationController *ViewController::navigationController() const
{
    // Walks parentViewController links upward and returns the nearest NavigationController, or
    // null when there is none; the screen itself is not tested.
    for (ViewController *p = m_parentVC; p; p = p->m_parentVC) {
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parentVC; p; p = p->m_parentVC) {
        if (auto *tab = qobject_cast<TabBarController *>(p))
            return tab;
    }
    return nullptr;
}

ViewController *ViewController::topLevelAncestor() const
{
    const ViewController *vc = this;
    // Presentation state lives on this root of the parent chain, so any embedded or stacked screen
    // reaches the same links.
    while (vc->m_parentVC)
        vc = vc->m_parentVC;
    return const_cast<ViewController *>(vc);
}

ViewController *ViewController::lastPresentedInChain()
{
    ViewController *vc = this;
    while (vc->m_presented)
        vc = vc->m_presented;
    return vc;
}

PhoneWindow *ViewController::phoneWindow() const
{
    // Looks for the nearest PhoneWindow among the parent widgets, else uses the key window.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *win = qobject_cast<PhoneWindow *>(w))
            return win;
    }
    return PhoneWindow::keyWindow();
}

ViewController *ViewController::presentedViewController() const
{
    return topLevelAncestor()->m_presented;
}

ViewController *ViewController::presentingViewController() const
{
    return topLevelAncestor()->m_presenting;
}

void ViewController::presentViewController(ViewController *vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    finishRunningTransitions();
    ViewController *top = topLevelAncestor();
    // A screen that already presents one hands the new one to the topmost, so
    // nothing asked to be shown is silently dropped.
    ViewController *presenter = top->lastPresentedInChain();
    if (presenter != top)
        qWarning("ViewController: presenting over a screen that is already covered");

    PhoneWindow *win = presenter->phoneWindow();
    // Links both ways, then detaches the new screen from any container and makes it a direct child
    // of the window. It covers the window rect, or the main screen bounds when there is no window.
    vc->m_presenting = presenter;
    presenter->m_presented = vc;
    vc->setParentViewController(nullptr);
    vc->setParent(win);
    const QRect area = win ? win->rect() : PhoneWindow::mainScreenBounds();
    vc->setGeometry(area);

    const bool visible = presenter->isInHierarchy();
    // When the presenter is not on screen, the new one is shown in place with no hooks or slide,
    // and completion runs at once.
    if (!visible) {
        vc->show();
        if (win)
            win->layoutScreens();
        if (completion)
            completion();
        return;
    }

    presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    // When it slides, the screen starts one area height below. With height 800, y = round(800 * (1
    // - t)) goes from 800 to 0 as t rises.
    vc->move(0, animated && s_animations ? area.height() : 0);
    vc->show();
    if (win)
        win->layoutScreens();
    // Guarded pointers let the callbacks cope with either screen being deleted mid-slide.
    QPointer<ViewController> guardVc(vc), guardPresenter(presenter);
    const int h = area.height();
    runTransition(
        300, animated,
        [guardVc, h](qreal t) {
            if (guardVc)
                guardVc->move(0, qRound(h * (1 - t)));
        },
        [guardVc, guardPresenter, completion = std::move(completion)] {
            if (guardVc)
                guardVc->move(0, 0);
            if (guardPresenter) {
                guardPresenter->endAppearanceTransition();
                // The covered screen is out of the window until it is uncovered.
                if (guardVc)
                    guardPresenter->hide();
            }
            if (guardVc)
                guardVc->endAppearanceTransition();
            if (completion)
                completion();
        });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    finishRunningTransitions();
    ViewController *top = topLevelAncestor();
    // From a presenter, this dismisses what it presents; from a presented screen, it asks that
    // screen's presenter. Otherwise nothing happens.
    if (top->m_presented) {
        top->dismissPresented(animated, std::move(completion));
        return;
    }
    if (ViewController *presenter = top->m_presenting)
        presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    QList<QPointer<ViewController>> chain;
    // Collects every screen presented above this one; all are dismissed together, but only the
    // front one slides out.
    for (ViewController *vc = m_presented; vc; vc = vc->m_presented)
        chain.append(vc);
    if (chain.isEmpty())
        return;
    ViewController *front = chain.last();
    const bool visible = front->isInHierarchy();

    // The presenter was hidden while covered, so it is shown again to be visible beneath the
    // slide.
    show();
    if (visible) {
        front->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    // Intermediate screens are hidden at once, so only the front is seen sliding.
    for (int i = 0; i + 1 < chain.size(); ++i)
        chain[i]->hide();
    // Cleared now so the presenter counts as uncovered before the slide ends.
    m_presented = nullptr;

    QPointer<ViewController> guardFront(front), guardSelf(this);
    const int h = front->height();
    runTransition(
        300, animated && visible,
        [guardFront, h](qreal t) {
            if (guardFront)
                guardFront->move(0, qRound(h * t));
        },
        [guardFront, guardSelf, chain, visible, completion = std::move(completion)] {
            if (visible) {
                if (guardFront)
                    guardFront->endAppearanceTransition();
                if (guardSelf)
                    guardSelf->endAppearanceTransition();
            }
            // Each dismissed screen is unlinked and deleted later; entries already deleted are
            // skipped.
            for (const auto &vc : chain) {
                if (!vc)
                    continue;
                vc->hide();
                vc->m_presenting = nullptr;
                vc->m_presented = nullptr;
                vc->deleteLater();
            }
            if (completion)
                completion();
        });
}

void ViewController::endEditing()
{
    QWidget *focus = QApplication::focusWidget();
    // Clears only focus held by this screen or a widget inside it.
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
}

void ViewController::setAnimationsEnabled(bool enabled)
{
    s_animations = enabled;
    if (!enabled)
        finishRunningTransitions();
}

bool ViewController::animationsEnabled()
{
    return s_animations;
}

void ViewController::finishRunningTransitions()
{
    // Finishing one may start another from a completion; finish those too.
    for (int guard = 0; guard < 32 && !s_running.isEmpty(); ++guard) {
        QPointer<QVariantAnimation> anim = s_running.takeFirst();
        if (anim && anim->state() == QAbstractAnimation::Running)
            anim->setCurrentTime(anim->duration());
    }
}

void ViewController::runTransition(int ms, bool animated, std::function<void(qreal)> step, std::function<void()> done)
{
    // step(1.0) then done run synchronously when the call is not animated, when animations are
    // off, or when the duration is zero or negative.
    if (!animated || !s_animations || ms <= 0) {
        if (step)
            step(1.0);
        if (done)
            done();
        return;
    }
    // The animation is parented to the application rather than a screen, and it deletes itself
    // after finishing.
    auto *anim = new QVariantAnimation(qApp);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [step](const QVariant &v) {
        if (step)
            step(v.toReal());
    });
    QObject::connect(anim, &QVariantAnimation::finished, anim, [anim, done] {
        // The animation leaves the list before done runs, so a transition started inside done is
        // tracked on its own.
        s_running.removeAll(QPointer<QVariantAnimation>(anim));
        anim->deleteLater();
        if (done)
            done();
    });
    s_running.append(anim);
    anim->start();
}

void ViewController::embedChildViewController(ViewController *child)
{
    if (!child || child == this)
        return;
    // The child becomes both a widget child and a parent-chain child, which lets it find the
    // containers above it.
    child->setParent(this);
    child->setParentViewController(this);
}

void ViewController::unembedChildViewController(ViewController *child)
{
    // Only the parent link is cut; the widget parent stays.
    if (child && child->m_parentVC == this)
        child->setParentViewController(nullptr);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A screen already Appearing or Appeared is ignored, so will-hooks never run twice in a
        // row; the same guard applies to disappearing.
        if (isInHierarchy())
            return;
        // Layout and loading come before viewWillAppear, so the hook sees a loaded, sized view.
        layoutForAppearance();
        loadViewIfNeeded();
        m_appearance = AppearanceState::Appearing;
        m_transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isInHierarchy())
            return;
        m_appearance = AppearanceState::Disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : visibleChildViewControllers())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // In any other state no hook fires, but the children are still visited.
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
    for (ViewController *child : visibleChildViewControllers())
        child->endAppearanceTransition();
}
