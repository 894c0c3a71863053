/*
 * Builds navigation-bar items through two factories, one wrapping a caller's widget and one
 * holding a title and an action. The setters emit changed only when a value really differs.
 * trigger clicks the custom view when it is a button and otherwise runs the stored action.
 */
#include "BarButtonItem.h"

#include <QAbstractButton>

BarButtonItem *BarButtonItem::withCustomView(QWidget *view)
{
    auto *item = new BarButtonItem;
    item->m_customView = view;
    return item;
}

BarButtonItem *BarButtonItem::withTitle(const QString &title, std::function<void()> action)
{
    auto *item = new BarButtonItem;
    item->m_title = title;
    item->m_action = std::move(action);
    return item;
}

BarButtonItem::~BarButtonItem()
{
    // The custom view belongs to the item even while a bar shows it.
    if (m_customView)
        delete m_customView.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_customView)
        m_customView->setEnabled(enabled);
    emit changed();
}

void BarButtonItem::trigger()
{
    if (!m_enabled)
        return;
    // A button custom view runs its own click handling, so the stored action is not called as
    // well.
    if (auto *button = qobject_cast<QAbstractButton *>(m_customView.data())) {
        button->click();
        return;
    }
    if (m_action)
        m_action();
}
