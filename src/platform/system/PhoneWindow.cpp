/*
 * Implements phone-sized windows that share one static screen size and a registry used to pick the
 * key window. The root view controller fills the window, and presented controllers are stacked
 * above it. Replacing the root runs appearance transitions for the old front screen and the new
 * root, then deletes the old chain later. A private event filter spots the first paint of anything
 * in the window: it sets the painted flag and defers callbacks until after that frame.
 */
#include "PhoneWindow.h"

#include "AlertController.h"
#include "Dispatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Shared by every window; setMainScreenSize resizes the windows that already exist.
QSize s_screenSize(375, 667);
// A QPointer, so when the key window is destroyed keyWindow falls back to the newest registered
// window.
QPointer<PhoneWindow> s_keyWindow;
// Kept in creation order; keyWindow uses the last entry.
QList<PhoneWindow *> s_windows;

// Watches the application's events only until the window's first paint.
class FirstPaintWatcher : public QObject
{
public:
    // `atPaint` runs at the paint itself, `fn` later (see callAfterFirstPaint).
    FirstPaintWatcher(PhoneWindow *window, QObject *context, std::function<void()> fn,
                      std::function<void()> atPaint = {})
        : QObject(window)
        , m_window(window)
        , m_hasContext(context != nullptr)
        , m_context(context)
        , m_fn(std::move(fn))
        , m_atPaint(std::move(atPaint))
    {
        // Installed on the application so that paints of any widget are seen, including child
        // widgets inside the window.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A paint of any widget whose top-level window is this one counts; every other event
        // passes through untouched.
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        // The filter is removed before the callbacks run, so each watcher reacts to exactly one
        // paint.
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_atPaint)
            m_atPaint();
        // After the paint has finished and its frame is out (the event loop's
        // next turns), not inside it.
        if (m_fn && (!m_hasContext || m_context)) {
            // The QPointer is copied so the deferred lambdas can check whether the context was
            // destroyed in the meantime.
            QPointer<QObject> context = m_context;
            // There are two hops, a queued call and then a zero timer, so `fn` runs on a later
            // turn of the event loop than the paint itself.
            Dispatch::async(m_context, [hasContext = m_hasContext, context, fn = std::move(m_fn)] {
                QTimer::singleShot(0, QCoreApplication::instance(), [hasContext, context, fn] {
                    // `hasContext` tells "no context given" apart from "context destroyed", since
                    // both leave the pointer null.
                    if (!hasContext || context)
                        fn();
                });
            });
        }
        // deleteLater is used because the watcher is still inside its own eventFilter call; being
        // parented to the window, it also goes when the window does.
        deleteLater();
        // Returning false lets the paint itself proceed.
        return false;
    }

private:
    PhoneWindow *m_window;
    bool m_hasContext;
    QPointer<QObject> m_context;
    std::function<void()> m_fn;
    std::function<void()> m_atPaint;
};

} // namespace

PhoneWindow::PhoneWindow(QWidget *parent)
    : QWidget(parent)
{
    // Each window registers itself so that keyWindow and setMainScreenSize can reach it.
    s_windows.append(this);
    setFixedSize(s_screenSize);
    // A black background shows wherever no screen covers the window.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // This watcher has no deferred callback; it only records the first paint for hasPainted and
    // callAfterFirstPaint.
    new FirstPaintWatcher(this, nullptr, {}, [this] { m_painted = true; });
}

PhoneWindow::~PhoneWindow()
{
    // Unregistering means keyWindow and setMainScreenSize never touch a destroyed window.
    s_windows.removeAll(this);
}

PhoneWindow *PhoneWindow::keyWindow()
{
    if (s_keyWindow)
        return s_keyWindow;
    // With no key window set, this returns the most recently constructed live window, or null when
    // there are none.
    return s_windows.isEmpty() ? nullptr : s_windows.last();
}

QRect PhoneWindow::mainScreenBounds()
{
    return QRect(QPoint(0, 0), s_screenSize);
}

void PhoneWindow::setMainScreenSize(QSize size)
{
    // Sizes with a negative width or height are ignored.
    if (!size.isValid())
        return;
    s_screenSize = size;
    for (PhoneWindow *w : std::as_const(s_windows))
        w->setFixedSize(size);
}

// Returns the controllers presented from `root`, in order and without `root` itself, stopping at
// the first repeat if the chain loops. For example, if root presents A and A presents B, the
// result is [A, B].
static QList<ViewController *> presentedChain(ViewController *root)
{
    QList<ViewController *> chain;
    if (!root)
        return chain;
    for (ViewController *vc = root->presentedViewController(); vc; vc = vc->presentedViewController()) {
        if (chain.contains(vc))
            break;
        chain.append(vc);
    }
    return chain;
}

void PhoneWindow::setRootViewController(ViewController *root)
{
    if (root == m_root)
        return;
    // Pending transitions are brought to an end before the hierarchy changes.
    ViewController::finishRunningTransitions();
    ViewController *old = m_root;
    const QList<ViewController *> oldChain = presentedChain(old);
    // This is the screen that was on top before the swap, and only it gets the disappear
    // transition.
    ViewController *oldFront = oldChain.isEmpty() ? old : oldChain.last();
    // Transitions run only on a window that has been shown and is visible. Otherwise the swap is
    // silent, and appearFront starts the new front screen's appearance once the window shows.
    const bool visible = m_everShown && isVisible();

    m_root = root;
    if (root) {
        // The new root is detached from any parent controller and reparented into the window. It
        // is then lowered beneath presented screens and alerts.
        root->setParentViewController(nullptr);
        root->setParent(this);
        root->setGeometry(rect());
        root->lower();
    }
    // Both transitions begin, visibility is swapped, and then both end, so the disappear and
    // appear callbacks bracket the actual hide and show.
    if (visible && oldFront)
        oldFront->beginAppearanceTransition(false, false);
    if (visible && root)
        root->beginAppearanceTransition(true, false);
    if (root)
        root->show();
    if (old)
        old->hide();
    for (ViewController *vc : oldChain)
        vc->hide();
    if (visible && oldFront)
        oldFront->endAppearanceTransition();
    if (visible && root)
        root->endAppearanceTransition();

    // The screens of the old root go once the current event is done with them.
    for (ViewController *vc : oldChain)
        vc->deleteLater();
    if (old)
        old->deleteLater();
}

ViewController *PhoneWindow::rootViewController() const
{
    return m_root;
}

void PhoneWindow::makeKeyAndVisible()
{
    // The explicit appearFront covers a window that was already visible, where show() sends no
    // show event.
    s_keyWindow = this;
    show();
    appearFront(false);
}

void PhoneWindow::callAfterFirstPaint(QObject *context, std::function<void()> fn)
{
    // Asked once the window has painted: there is no first paint left to wait for.
    if (m_painted) {
        Dispatch::async(context, std::move(fn));
        return;
    }
    // Otherwise a new watcher carries `fn` until the first paint; several can wait at once.
    new FirstPaintWatcher(this, context, std::move(fn));
}

bool PhoneWindow::isKeyWindow() const
{
    return keyWindow() == this;
}

ViewController *PhoneWindow::frontViewController() const
{
    if (!m_root)
        return nullptr;
    const QList<ViewController *> chain = presentedChain(m_root);
    // Without presented screens, the root itself is the front.
    return chain.isEmpty() ? m_root.data() : chain.last();
}

ViewController *PhoneWindow::topViewController() const
{
    ViewController *vc = frontViewController();
    // Descends through the first visible child at each level until a screen has none.
    while (vc) {
        const QList<ViewController *> children = vc->visibleChildViewControllers();
        if (children.isEmpty())
            break;
        vc = children.first();
    }
    return vc;
}

void PhoneWindow::appearFront(bool animated)
{
    // A hidden window starts no appearance, and m_everShown stays as it was.
    if (!isVisible())
        return;
    m_everShown = true;
    if (ViewController *front = frontViewController()) {
        // Only a front screen not yet in the hierarchy gets the appear pair, so repeated calls do
        // not repeat it.
        if (!front->isInHierarchy()) {
            front->beginAppearanceTransition(true, animated);
            front->endAppearanceTransition();
        }
    }
}

void PhoneWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system rather than from show(), and do not
    // rerun appearance.
    if (!event->spontaneous())
        appearFront(false);
}

void PhoneWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutScreens();
}

void PhoneWindow::layoutScreens()
{
    if (m_root)
        m_root->setGeometry(rect());
    // Presented screens are resized and raised in presentation order, so the latest one ends up on
    // top.
    for (ViewController *vc : presentedChain(m_root)) {
        vc->resize(size());
        vc->raise();
    }
    // Alerts and the status overlay stay above every screen.
    const QObjectList kids = children();
    QWidget *hud = nullptr;
    for (QObject *child : kids) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w)
            continue;
        if (qobject_cast<AlertController *>(w))
            w->raise();
        else if (w->objectName() == QLatin1String("progressHUD"))
            hud = w;
    }
    // The overlay is raised after every alert, so it ends up above them too.
    if (hud)
        hud->raise();
}
