#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

// The shared edit menu: a small dark bar of items ("复制") drawn inside the
// window just above the rectangle it points at. One at a time: showing it
// again replaces the items. A tap on an item runs it and closes the menu; a
// tap anywhere else closes it.
class EditMenu : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QString title;
        std::function<void()> action;
    };

    // Shows the items over `target`'s window, pointing at `rectInTarget` (in
    // `target`'s coordinates; the whole target when empty).
    static EditMenu *showMenu(QWidget *target, const QRect &rectInTarget, const QList<Item> &items);
    static void hideMenu();
    // The menu on screen now, or null.
    static EditMenu *current();

    QStringList itemTitles() const;
    // The rectangle pointed at, in the window's coordinates.
    QRect targetRect() const { return m_targetRect; }
    QPushButton *itemButton(const QString &title) const;
    bool triggerItem(const QString &title);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit EditMenu(QWidget *window);
    void setItems(const QList<Item> &items, const QRect &targetRect);

    QList<Item> m_items;
    QList<QPushButton *> m_buttons;
    QRect m_targetRect;
};
