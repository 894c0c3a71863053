/*
 * Setters store a tab's title, images and badge and emit changed so a listener can redraw. Title
 * and badge ignore an equal value; the image setters emit on every call.
 */
#include "TabBarItem.h"

TabBarItem::TabBarItem(QObject *parent)
    : QObject(parent)
{
}

void TabBarItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const QImage &image)
{
    m_selectedImage = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString &badge)
{
    if (m_badge == badge)
        return;
    m_badge = badge;
    emit changed();
}
