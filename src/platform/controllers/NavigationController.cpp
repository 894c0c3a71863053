/*
 * Keeps a stack of ViewControllers in a content widget below a NavigationBar and shows only the
 * top one. Each stacked screen is adopted: it is parented into m_content, sized to it and watched
 * for destruction through forget(). push, pop, popTo and setViewControllers rewrite m_stack first
 * and then call transition(). transition() refreshes the bar and tab bar, drives the appearance
 * callbacks and a 250 ms slide, and at the end hides and deletes the removed screens. Each of
 * these operations first calls finishRunningTransitions(), so a slide in progress completes before
 * the stack changes again. A filter on m_content turns a drag from the left edge into a pop.
 */
#include "NavigationController.h"

#include "BarButtonItem.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "TabBarController.h"

#include <QMouseEvent>
#include <QResizeEvent>

// The content widget is created before the bar, so the bar lies above it among the siblings. The
// root is adopted without a transition or appearance callbacks.
NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_content->installEventFilter(this);
    m_bar = new NavigationBar(this);
    if (root) {
        adopt(root);
        m_stack.append(root);
        root->show();
        refreshBar();
    }
}

// Disconnects before the base destructor deletes the child screens, so their destroyed signals do
// not call forget() on a partly destroyed controller.
NavigationController::~NavigationController()
{
    for (ViewController *vc : std::as_const(m_stack))
        disconnect(vc, nullptr, this, nullptr);
    if (m_barItemsFor)
        disconnect(m_barItemsFor, nullptr, this, nullptr);
}

void NavigationController::adopt(ViewController *vc)
{
    vc->setParentViewController(this);
    vc->setParent(m_content);
    vc->setGeometry(QRect(QPoint(0, 0), m_content->size()));
    // UniqueConnection keeps a screen that is adopted again from calling forget() twice.
    connect(vc, &QObject::destroyed, this, &NavigationController::forget, Qt::UniqueConnection);
}

// Compares bare pointers only, because the screen is already partly destroyed when destroyed
// fires. When the top screen goes, the one below is shown at once, with no transition or
// appearance callbacks.
void NavigationController::forget(QObject *object)
{
    int index = -1;
    for (int i = 0; i < m_stack.size(); ++i) {
        if (static_cast<QObject *>(m_stack[i]) == object)
            index = i;
    }
    if (index < 0)
        return;
    const bool wasTop = index == m_stack.size() - 1;
    m_stack.removeAt(index);
    if (wasTop && !m_stack.isEmpty())
        m_stack.last()->show();
    refreshBar();
}

// With the bar shown, a 375 by 667 controller gets content at (0, 64, 375, 603); when it is
// hidden, the content fills the whole controller. qMax keeps the height at zero when the
// controller is shorter than the bar.
QRect NavigationController::contentRect() const
{
    const int top = m_bar->isHidden() ? 0 : kBarHeight;
    return QRect(0, top, width(), qMax(0, height() - top));
}

// Every stacked screen is resized, not only the top one, so a screen revealed by a pop already has
// the right size.
void NavigationController::layoutContent()
{
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    m_content->setGeometry(contentRect());
    for (ViewController *vc : std::as_const(m_stack))
        vc->resize(m_content->size());
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutContent();
}

bool NavigationController::isNavigationBarHidden() const
{
    return m_bar->isHidden();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_bar->setHidden(hidden);
    layoutContent();
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (ViewController *presented = presentedViewController())
        return presented;
    return top;
}

QList<ViewController *> NavigationController::visibleChildViewControllers() const
{
    if (ViewController *top = topViewController())
        return {top};
    return {};
}

TabBarItem *NavigationController::tabBarItem()
{
    if (!m_stack.isEmpty())
        return m_stack.first()->tabBarItem();
    return ViewController::tabBarItem();
}

// Only the titleChanged connection of the previous top screen is dropped.
void NavigationController::refreshBar()
{
    ViewController *top = topViewController();
    if (m_barItemsFor && m_barItemsFor != top)
        disconnect(m_barItemsFor, &ViewController::titleChanged, this, nullptr);
    m_barItemsFor = top;
    if (!top) {
        m_bar->setItem(nullptr);
        return;
    }
    NavigationItem *item = top->navigationItem();
    BarButtonItem *back = nullptr;
    if (m_stack.size() > 1 && !item->leftBarButtonItem() && !item->hidesBackButton()) {
        // The platform's own back item, for screens whose owner gave them none.
        back = top->findChild<BarButtonItem *>(QStringLiteral("qx_defaultBackItem"), Qt::FindDirectChildrenOnly);
        if (!back) {
            QPointer<ViewController> owner(top);
            // The QPointer makes a tap after the screen is deleted do nothing. The action goes
            // through whichever navigation controller holds the screen at tap time.
            back = BarButtonItem::withTitle(QStringLiteral("‹ 返回"), [owner] {
                if (owner && owner->navigationController())
                    owner->navigationController()->backItemTapped();
            });
            back->setObjectName(QStringLiteral("qx_defaultBackItem"));
            back->setParent(top);
        }
    }
    m_bar->setItem(item, back);
}

void NavigationController::updateTabBar()
{
    if (TabBarController *tab = tabBarController())
        tab->updateTabBarVisibility();
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    // Null screens and screens already on the stack are ignored.
    if (!vc || m_stack.contains(vc))
        return;
    finishRunningTransitions();
    ViewController *from = topViewController();
    adopt(vc);
    m_stack.append(vc);
    transition(from, vc, true, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    // The root is never popped. The returned screen is passed to transition() for deletion, so the
    // caller must not keep it.
    if (m_stack.size() <= 1)
        return nullptr;
    finishRunningTransitions();
    ViewController *from = m_stack.takeLast();
    transition(from, m_stack.last(), false, animated, {from});
    return from;
}

// With stack [A, B, C, D], popToViewController(B) removes [C, D], leaves [A, B] and slides from D
// to B. A screen not on the stack, or already on top, changes nothing.
QList<ViewController *> NavigationController::popToViewController(ViewController *vc, bool animated)
{
    const int index = m_stack.indexOf(vc);
    if (index < 0 || index == m_stack.size() - 1)
        return {};
    finishRunningTransitions();
    const QList<ViewController *> removed = m_stack.mid(index + 1);
    ViewController *from = m_stack.last();
    m_stack = m_stack.mid(0, index + 1);
    transition(from, vc, false, animated, removed);
    return removed;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.isEmpty())
        return {};
    return popToViewController(m_stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &vcs, bool animated)
{
    finishRunningTransitions();
    ViewController *from = topViewController();
    QList<ViewController *> removed;
    for (ViewController *vc : std::as_const(m_stack)) {
        if (!vcs.contains(vc))
            removed.append(vc);
    }
    QList<ViewController *> fresh;
    for (ViewController *vc : vcs) {
        if (vc && !fresh.contains(vc))
            fresh.append(vc);
    }
    // The change counts as a push when the new top was not on the old stack. For example, [A, B]
    // to [A, C] removes B and pushes C, while [A, B] to [A] is a pop.
    const bool isPush = !fresh.isEmpty() && !m_stack.contains(fresh.last());
    for (ViewController *vc : std::as_const(fresh)) {
        if (!m_stack.contains(vc))
            adopt(vc);
    }
    m_stack = fresh;
    ViewController *to = topViewController();
    for (ViewController *vc : std::as_const(m_stack)) {
        if (vc != to && vc != from)
            vc->hide();
    }
    // When the top is unchanged there is nothing to animate, so removed screens are deleted at
    // once; forget() then finds them absent and returns.
    if (from == to) {
        for (ViewController *vc : std::as_const(removed)) {
            vc->hide();
            vc->setParentViewController(nullptr);
            vc->deleteLater();
        }
        refreshBar();
        updateTabBar();
        return;
    }
    transition(from, to, isPush, animated, removed);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool push, bool animated,
                                      QList<ViewController *> removed)
{
    // Computed once and captured, so the end callbacks match the begin calls even if the
    // controller leaves the window during the slide.
    const bool inWindow = isInHierarchy();
    refreshBar();
    updateTabBar();
    layoutContent();

    // An empty stack leaves nothing to show: the old top disappears without animation and the
    // removed screens are deleted.
    if (!to) {
        if (from && inWindow) {
            from->beginAppearanceTransition(false, false);
            from->hide();
            from->endAppearanceTransition();
        }
        for (ViewController *vc : std::as_const(removed))
            vc->deleteLater();
        return;
    }
    if (inWindow) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    to->resize(m_content->size());
    to->show();
    // A push puts the new screen on top; a pop keeps the old one on top so that it slides off over
    // the revealed screen.
    if (from && from != to) {
        if (push)
            to->raise();
        else
            from->raise();
    }

    const int w = m_content->width();
    QPointer<ViewController> guardFrom(from), guardTo(to);
    QList<QPointer<ViewController>> gone;
    for (ViewController *vc : std::as_const(removed))
        gone.append(vc);
    // With 400 px of content, a push starts the new screen at x = 400 and at t = 0.5 has it at
    // 200, with the old one at -60. A pop starts the revealed screen at -120, 30% of the width to
    // the left.
    const bool slide = from && inWindow && animated && animationsEnabled();
    if (slide) {
        if (push)
            to->move(w, 0);
        else
            to->move(-w * 3 / 10, 0);
    }
    runTransition(
        250, slide,
        [guardFrom, guardTo, push, w](qreal t) {
            if (push) {
                if (guardTo)
                    guardTo->move(qRound(w * (1 - t)), 0);
                if (guardFrom)
                    guardFrom->move(qRound(-w * 0.3 * t), 0);
            } else {
                if (guardFrom)
                    guardFrom->move(qRound(w * t), 0);
                if (guardTo)
                    guardTo->move(qRound(-w * 0.3 * (1 - t)), 0);
            }
        },
        [this, guardFrom, guardTo, gone, inWindow, self = QPointer<NavigationController>(this)] {
            if (guardTo)
                guardTo->move(0, 0);
            // The old screen is moved back to 0 after hiding, so it is in place if it is shown
            // again.
            if (guardFrom && guardFrom != guardTo) {
                guardFrom->hide();
                guardFrom->move(0, 0);
            }
            if (inWindow) {
                if (guardFrom)
                    guardFrom->endAppearanceTransition();
                if (guardTo)
                    guardTo->endAppearanceTransition();
            }
            for (const auto &vc : gone) {
                if (!vc)
                    continue;
                // The disconnect names this controller, so it is skipped when the controller is
                // already gone.
                if (self)
                    disconnect(vc, nullptr, this, nullptr);
                vc->hide();
                vc->setParentViewController(nullptr);
                vc->deleteLater();
            }
        });
}

bool NavigationController::backSwipeShouldBegin() const
{
    return m_stack.size() > 1;
}

// Returns false for a stack of one screen, or when the override of backSwipeShouldBegin() refuses.
bool NavigationController::beginBackSwipe()
{
    if (!backSwipeShouldBegin())
        return false;
    // The swipe pops directly; a screen's custom back action covers only its back item.
    return popViewController(true) != nullptr;
}

void NavigationController::backItemTapped()
{
    ViewController *top = topViewController();
    if (top && top->respondsToCustomBackAction()) {
        top->customBackAction();
        return;
    }
    // Closes the keyboard before the screen slides away.
    endEditing();
    popViewController(true);
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event)
{
    // A drag that starts at the left edge of the content and moves right is the
    // back-swipe. Only presses the content below did not take reach here.
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            // Tracking starts only for a left-button press within 20 px of the content's left
            // edge; that press is consumed. The start is stored in global coordinates, so the
            // moves compare the same way.
            m_swipeTracking = me->button() == Qt::LeftButton && me->position().x() <= 20;
            m_swipeStart = me->globalPosition().toPoint();
            if (m_swipeTracking) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_swipeTracking) {
                auto *me = static_cast<QMouseEvent *>(event);
                // A drag of more than 60 px to the right, such as a press at x = 12 moved to x =
                // 80, pops once. Tracking is then cleared, so later moves in the same drag pass on
                // and do not pop again.
                if (me->globalPosition().x() - m_swipeStart.x() > 60) {
                    m_swipeTracking = false;
                    beginBackSwipe();
                }
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_swipeTracking) {
                m_swipeTracking = false;
                return true;
            }
            break;
        default: break;
        }
    }
    return ViewController::eventFilter(watched, event);
}
