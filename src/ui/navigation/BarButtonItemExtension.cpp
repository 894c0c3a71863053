/*
 * Builds image buttons and bar items whose action can be guarded by a target. ImageButton paints
 * one of two images, chosen by press state. The image is scaled down to fit and placed by the
 * button's alignment. imageButton attaches a click handler that skips the action once a given
 * target has been destroyed. The item factories hand that button, or a title, to BarButtonItem.
 */
#include "BarButtonItemExtension.h"

#include "BarButtonItem.h"
#include "Images.h"

#include <QPainter>
#include <QPointer>

ImageButton::ImageButton(const QImage &image, const QImage &highlighted, Qt::Alignment alignment, const QSize &size,
                             QWidget *parent)
    : QAbstractButton(parent)
    , m_image(image)
    , m_highlighted(highlighted)
    , m_alignment(alignment)
    , m_size(size)
{
    // A fixed size stops layouts from stretching the button, and NoFocus keeps a tap from taking
    // keyboard focus.
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    // The highlighted image is used only while the button is pressed and only if it loaded;
    // otherwise the normal one is drawn.
    const QImage &shown = (isDown() && !m_highlighted.isNull()) ? m_highlighted : m_image;
    if (shown.isNull())
        return;
    // Measured in device-independent pixels, so an 88 by 80 image at ratio 2 counts as 44 by 40.
    QSizeF logical = shown.deviceIndependentSize();
    // Only shrinks: an image larger than the button in either direction is scaled to fit with its
    // aspect kept, so 120 by 40 in a 60 by 40 button becomes 60 by 20; a smaller image keeps its
    // own size.
    if (logical.width() > width() || logical.height() > height())
        logical.scale(QSizeF(size()), Qt::KeepAspectRatio);
    // Left is the default, and AlignRight wins over AlignHCenter. With width 60 and a 24-wide
    // image, right gives x = 36 and centre gives x = 18.
    qreal x = 0;
    if (m_alignment & Qt::AlignRight)
        x = width() - logical.width();
    else if (m_alignment & Qt::AlignHCenter)
        x = (width() - logical.width()) / 2;
    const qreal y = (height() - logical.height()) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(x, y), logical), shown);
}

ImageButton *BarButtonItemExtension::imageButton(QObject *target, std::function<void()> action,
                                                     const QString &image, const QString &highLighted,
                                                     Qt::Alignment alignment, const QSize &size)
{
    auto *button = new ImageButton(Images::named(image), Images::named(highLighted), alignment, size);
    if (action) {
        QPointer<QObject> guard(target);
        // hasTarget separates a null target, where the action always runs, from a destroyed one,
        // where it is skipped; the QPointer alone is null in both cases.
        const bool hasTarget = target != nullptr;
        // The button is the connection's context, so the handler goes away with the button.
        QObject::connect(button, &QAbstractButton::clicked, button, [guard, hasTarget, action] {
            if (hasTarget && !guard)
                return;
            action();
        });
    }
    return button;
}

BarButtonItem *BarButtonItemExtension::itemWithTarget(QObject *target, std::function<void()> action,
                                                        const QString &image, const QString &highLighted)
{
    return BarButtonItem::withCustomView(
        imageButton(target, std::move(action), image, highLighted, Qt::AlignLeft | Qt::AlignVCenter));
}

// Same left alignment as the image overload of itemWithTarget.
BarButtonItem *BarButtonItemExtension::leftItemWithTarget(QObject *target, std::function<void()> action,
                                                            const QString &image, const QString &highLighted)
{
    return BarButtonItem::withCustomView(
        imageButton(target, std::move(action), image, highLighted, Qt::AlignLeft | Qt::AlignVCenter));
}

BarButtonItem *BarButtonItemExtension::rightItemWithTarget(QObject *target, std::function<void()> action,
                                                             const QString &image, const QString &highLighted)
{
    return BarButtonItem::withCustomView(
        imageButton(target, std::move(action), image, highLighted, Qt::AlignRight | Qt::AlignVCenter));
}

BarButtonItem *BarButtonItemExtension::itemWithTarget(QObject *target, std::function<void()> action,
                                                        const QString &title)
{
    QPointer<QObject> guard(target);
    const bool hasTarget = target != nullptr;
    // A null action is accepted here and makes the item do nothing when tapped.
    return BarButtonItem::withTitle(title, [guard, hasTarget, action] {
        if ((hasTarget && !guard) || !action)
            return;
        action();
    });
}
