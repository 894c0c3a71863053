/*
 * Holds what a screen shows in the navigation bar: a title, left and right bar items, a title view
 * and a flag for hiding the back button. It signals every change through changed, and each bar
 * item's own changed is forwarded to it. The title, title view and flag setters emit only on a
 * real change, while the bar-item setters always emit.
 */
#include "NavigationItem.h"

#include "BarButtonItem.h"

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{
}

void NavigationItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

static void replaceItem(NavigationItem *owner, QPointer<BarButtonItem> &slot, BarButtonItem *item)
{
    // Setting the same item again does nothing. A replaced item is disconnected and deleted later.
    // A new item is parented to the owner, so it is destroyed with it.
    if (slot == item)
        return;
    if (slot) {
        QObject::disconnect(slot, nullptr, owner, nullptr);
        slot->deleteLater();
    }
    slot = item;
    if (item) {
        item->setParent(owner);
        QObject::connect(item, &BarButtonItem::changed, owner, &NavigationItem::changed);
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replaceItem(this, m_left, item);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replaceItem(this, m_right, item);
    emit changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (m_titleView == view)
        return;
    if (m_titleView)
        m_titleView->deleteLater();
    m_titleView = view;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}
