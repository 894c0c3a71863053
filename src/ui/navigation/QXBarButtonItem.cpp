/*
 * Makes bar buttons at a fixed item size of 60 by 44. One kind is a red, borderless push button
 * with a title. The others are image buttons from BarButtonItemExtension::imageButton, given this
 * size in place of its default. itemWithImage and leftItemWithImage both align left and
 * rightItemWithImage aligns right. buttonWithImage has no action, so clicking it runs nothing.
 */
#include "QXBarButtonItem.h"

#include "BarButtonItemExtension.h"

namespace {
// 44 high, unlike the 40 of BarButtonItemExtension's default size.
const QSize kItemSize(60, 44);
}

QXBarButtonItem::QXBarButtonItem(QWidget *parent)
    : QPushButton(parent)
{
    // A fixed size means later resizes or layouts keep it at 60 by 44.
    setFixedSize(kItemSize);
    setStyleSheet(QStringLiteral("QPushButton { background-color: red; border: none; }"));
}

QXBarButtonItem::QXBarButtonItem(const QString &title, QObject *target, std::function<void()> action, QWidget *parent)
    : QXBarButtonItem(parent)
{
    Q_UNUSED(target)
    Q_UNUSED(action)
    setText(title);
}

QXBarButtonItem *QXBarButtonItem::itemWithTitle(const QString &title, QObject *target, std::function<void()> action)
{
    // Created without a parent; whoever places it takes ownership.
    return new QXBarButtonItem(title, target, std::move(action));
}

QAbstractButton *QXBarButtonItem::itemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                                std::function<void()> action)
{
    return BarButtonItemExtension::imageButton(target, std::move(action), image, highLighted,
                                                 Qt::AlignLeft | Qt::AlignVCenter, kItemSize);
}

QAbstractButton *QXBarButtonItem::leftItemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                                    std::function<void()> action)
{
    return BarButtonItemExtension::imageButton(target, std::move(action), image, highLighted,
                                                 Qt::AlignLeft | Qt::AlignVCenter, kItemSize);
}

QAbstractButton *QXBarButtonItem::rightItemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                                     std::function<void()> action)
{
    return BarButtonItemExtension::imageButton(target, std::move(action), image, highLighted,
                                                 Qt::AlignRight | Qt::AlignVCenter, kItemSize);
}

QAbstractButton *QXBarButtonItem::buttonWithImage(const QString &image, const QString &highLighted)
{
    // An empty std::function makes imageButton connect no click handler at all.
    return BarButtonItemExtension::imageButton(nullptr, {}, image, highLighted, Qt::AlignLeft | Qt::AlignVCenter,
                                                 kItemSize);
}
