/*
 * Creates the bar's title label and its left and right item slots, with the object names
 * "navigationTitle", "navigationLeftItem" and "navigationRightItem". It also stores the bar colour
 * and the current item. Text attributes, defaults, painting, layout and slot filling do nothing,
 * so titleText answers whatever the label holds, empty at first.
 */
#include "NavigationBar.h"
#include "NavigationItem.h"

#include <QLabel>

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    m_title = new QLabel(this);
    m_title->setObjectName("navigationTitle");
    m_leftSlot = new QWidget(this);
    m_leftSlot->setObjectName("navigationLeftItem");
    m_rightSlot = new QWidget(this);
    m_rightSlot->setObjectName("navigationRightItem");
}
void NavigationBar::setBarColor(const QColor &color) { m_barColor = color; }
void NavigationBar::setTitleTextAttributes(const QColor &, const QFont &) {}
void NavigationBar::setItemTextAttributes(const QColor &, const QFont &, const QColor &, const QFont &) {}
void NavigationBar::setDefaultBarColor(const QColor &) {}
void NavigationBar::setDefaultTitleTextAttributes(const QColor &, const QFont &) {}
void NavigationBar::setDefaultItemTextAttributes(const QColor &, const QFont &, const QColor &, const QFont &) {}
// Only the navigation item is kept; the button item argument is dropped.
void NavigationBar::setItem(NavigationItem *item, BarButtonItem *) { m_item = item; }
QString NavigationBar::titleText() const { return m_title->text(); }
void NavigationBar::paintEvent(QPaintEvent *) {}
void NavigationBar::resizeEvent(QResizeEvent *) {}
void NavigationBar::rebuild() {}
void NavigationBar::fillSlot(QWidget *, BarButtonItem *) {}
void NavigationBar::layoutItems() {}
