/*
 * Keeps at most one edit menu shown, through a file-wide guarded pointer. showMenu reuses the
 * current menu when it belongs to the same window and otherwise replaces it; setItems then builds
 * one button per item and places the bar above the target rectangle, or below it when there is no
 * room. hideMenu hides the menu, schedules its deletion and clears the pointer. It is called by a
 * tap on an item and by any press elsewhere in the window, which an application-wide event filter
 * sees.
 */
#include "EditMenu.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
QPointer<EditMenu> g_menu;
constexpr int kHeight = 36;
constexpr int kArrow = 6;
} // namespace

EditMenu::EditMenu(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("editMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A press anywhere else in the window closes the menu, whichever widget takes it.
    qApp->installEventFilter(this);
}

EditMenu *EditMenu::showMenu(QWidget *target, const QRect &rectInTarget, const QList<Item> &items)
{
    if (!target || items.isEmpty())
        return nullptr;
    QWidget *window = target->window();
    // A menu's parent window is fixed when it is built, so a target in another window gets a new
    // menu.
    if (g_menu && g_menu->parentWidget() != window)
        hideMenu();
    if (!g_menu)
        g_menu = new EditMenu(window);
    // An empty rectangle means the whole target; its corner is mapped into window coordinates.
    const QRect local = rectInTarget.isEmpty() ? target->rect() : rectInTarget;
    g_menu->setItems(items, QRect(target->mapTo(window, local.topLeft()), local.size()));
    return g_menu;
}

void EditMenu::hideMenu()
{
    if (g_menu) {
        g_menu->hide();
        g_menu->deleteLater();
        g_menu = nullptr;
    }
}

EditMenu *EditMenu::current()
{
    return g_menu;
}

void EditMenu::setItems(const QList<Item> &items, const QRect &targetRect)
{
    // The old buttons and the old layout go first, because a widget takes a new layout only when
    // it has none.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete layout();
    m_items = items;
    m_targetRect = targetRect;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, kArrow);
    row->setSpacing(0);
    for (const Item &item : items) {
        auto *button = new QPushButton(item.title, this);
        button->setObjectName(QStringLiteral("editMenu_%1").arg(item.title));
        button->setFlat(true);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; border: none; padding: 0 10px; background: transparent; }"));
        connect(button, &QPushButton::clicked, this, [this, title = item.title] { triggerItem(title); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    adjustSize();
    const int w = qMax(sizeHint().width(), 60);
    const QWidget *window = parentWidget();
    int x = targetRect.center().x() - w / 2;
    // The bar is at least 60 wide, centred on the target and kept 4 px inside the window. Example:
    // window 300, w 100 and target centre 290 give x = 240, clamped to 196.
    x = qBound(4, x, qMax(4, window->width() - w - 4));
    int y = targetRect.top() - kHeight - kArrow;
    // With no room above the target, the bar goes just below it.
    if (y < 0)
        y = targetRect.bottom() + 1;
    setGeometry(x, y, w, kHeight + kArrow);
    raise();
    show();
}

QStringList EditMenu::itemTitles() const
{
    QStringList titles;
    for (const Item &item : m_items)
        titles.append(item.title);
    return titles;
}

QPushButton *EditMenu::itemButton(const QString &title) const
{
    for (QPushButton *button : m_buttons)
        if (button->text() == title)
            return button;
    return nullptr;
}

bool EditMenu::triggerItem(const QString &title)
{
    for (const Item &item : m_items) {
        if (item.title != title)
            continue;
        // The action runs from its own copy after the menu closes, so it can open another menu.
        const auto action = item.action;
        hideMenu();
        if (action)
            action();
        return true;
    }
    return false;
}

bool EditMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Only presses in the same window outside the menu and its buttons close it; the event
        // still goes on to its widget.
        if (widget->window() == parentWidget()->window() && widget != this && !isAncestorOf(widget))
            hideMenu();
    }
    return QWidget::eventFilter(watched, event);
}

void EditMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), kHeight), 6, 6);
    // The arrow tip sits under the target's centre in menu coordinates, at least 10 px from either
    // end; simplified merges it with the rounded body.
    const qreal tip = qBound<qreal>(10, m_targetRect.center().x() - x(), width() - 10);
    path.moveTo(tip - kArrow, kHeight);
    path.lineTo(tip, kHeight + kArrow);
    path.lineTo(tip + kArrow, kHeight);
    painter.fillPath(path.simplified(), QColor(0, 0, 0, 217));
}
