/*
 * Holds a tab bar's items, the selected index and its colours as plain fields.
 */
#include "TabBar.h"
#include "TabBarItem.h"

#include <QAbstractButton>

TabBar::TabBar(QWidget *parent) : QWidget(parent) {}
void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Replaces the whole list rather than merging with earlier items.
    m_items.clear();
    for (auto *i : items)
        m_items.append(i);
}
QList<TabBarItem *> TabBar::items() const
{
    // Copies into a new list, so callers cannot change the bar's own list through it.
    QList<TabBarItem *> out;
    for (const auto &i : m_items)
        out.append(i);
    return out;
}
void TabBar::setSelectedIndex(int index) { m_selected = index; }
void TabBar::setTitleColors(const QColor &n, const QColor &s) { m_normalColor = n; m_selectedColor = s; }
void TabBar::setTintColor(const QColor &c) { m_tint = c; }
void TabBar::setBarColor(const QColor &c) { m_barColor = c; }
// An index with no button yields nullptr rather than failing.
QAbstractButton *TabBar::button(int index) const { return m_buttons.value(index); }
QString TabBar::badgeText(int) const { return {}; }
void TabBar::paintEvent(QPaintEvent *) {}
void TabBar::resizeEvent(QResizeEvent *) {}
void TabBar::layoutButtons() {}
