/*
 * Paints a navigation bar's background through a child overlay widget whose pointer is kept in a
 * dynamic property of the bar. qx_setBackgroundColor creates the overlay on first use and sizes it
 * to the bar's width and the status-plus-bar height. It keeps the overlay lowest among the bar's
 * children and resizes it through an event filter; later calls only recolour it. setOverlay swaps
 * the stored overlay and schedules the old one for deletion.
 */
#include "NavigationBarExtension.h"

#include "NavigationBar.h"

#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QVariant>

namespace {
constexpr const char *kOverlayProperty = "MyViewKey";

// Keeps the overlay as wide as its bar and underneath the bar's items.
class OverlayFollower : public QObject
{
public:
    OverlayFollower(QWidget *overlay, QWidget *bar)
        : QObject(overlay)
        , m_overlay(overlay)
    {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_overlay) {
            auto *bar = static_cast<QWidget *>(watched);
            m_overlay->setGeometry(0, 0, bar->width(), NavigationBar::kStatusHeight + NavigationBar::kBarHeight);
            m_overlay->lower();
        }
        // Returns false so the bar still handles its own resize.
        return false;
    }

private:
    QPointer<QWidget> m_overlay;
};
} // namespace

QWidget *NavigationBarExtension::overlay(const NavigationBar *bar)
{
    if (!bar)
        return nullptr;
    // A missing property gives a null QObject and so a null widget.
    return qobject_cast<QWidget *>(bar->property(kOverlayProperty).value<QObject *>());
}

void NavigationBarExtension::setOverlay(NavigationBar *bar, QWidget *overlay)
{
    if (!bar)
        return;
    // Setting the same overlay again keeps it rather than deleting it.
    if (QWidget *old = NavigationBarExtension::overlay(bar); old && old != overlay)
        old->deleteLater();
    bar->setProperty(kOverlayProperty, QVariant::fromValue<QObject *>(overlay));
}

void NavigationBarExtension::qx_setBackgroundColor(NavigationBar *bar, const QColor &color)
{
    if (!bar)
        return;
    QWidget *view = overlay(bar);
    if (!view) {
        view = new QWidget(bar);
        view->setObjectName(QStringLiteral("navigationBarOverlay"));
        // Clicks pass through to the bar's items above the overlay.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setAutoFillBackground(true);
        view->setGeometry(0, 0, bar->width(), NavigationBar::kStatusHeight + NavigationBar::kBarHeight);
        new OverlayFollower(view, bar);
        // Lowered before it is shown, so it never paints over the items.
        view->lower();
        view->show();
        setOverlay(bar, view);
    }
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    // The bar's own fill and the overlay agree, so nothing of another colour
    // shows while the bar animates or before the overlay is laid out.
    bar->setBarColor(color);
}
