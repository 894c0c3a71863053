#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "BarButtonItem.h"
#include "NavigationItem.h"

class QLabel;

// The bar on top of a navigation stack: a 20-point status strip and a 44-point
// bar, both filled with the bar colour. Title label "navigationTitle"; item
// slots "navigationLeftItem" and "navigationRightItem" (each sized to its item).
// The title label holds the whole title and draws it cut to its width.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    static constexpr int kStatusHeight = 20;
    static constexpr int kBarHeight = 44;

    void setBarColor(const QColor &color);
    QColor barColor() const { return m_barColor; }
    void setTitleTextAttributes(const QColor &color, const QFont &font);
    // Title items: normal and disabled text looks.
    void setItemTextAttributes(const QColor &color, const QFont &font, const QColor &disabledColor,
                               const QFont &disabledFont);

    // Looks given to bars made from now on (the theme is set once at start-up).
    static void setDefaultBarColor(const QColor &color);
    static void setDefaultTitleTextAttributes(const QColor &color, const QFont &font);
    static void setDefaultItemTextAttributes(const QColor &color, const QFont &font, const QColor &disabledColor,
                                             const QFont &disabledFont);

    // Shows a screen's item; `backItem` stands in when the item has no left item.
    void setItem(NavigationItem *item, BarButtonItem *backItem = nullptr);
    NavigationItem *item() const { return m_item; }

    QString titleText() const;
    QLabel *titleLabel() const { return m_title; }
    QWidget *leftSlot() const { return m_leftSlot; }
    QWidget *rightSlot() const { return m_rightSlot; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fillSlot(QWidget *slot, BarButtonItem *item);
    void layoutItems();

    QColor m_barColor;
    QColor m_titleColor;
    QFont m_titleFont;
    QColor m_itemColor, m_itemDisabledColor;
    QFont m_itemFont, m_itemDisabledFont;
    QLabel *m_title = nullptr;
    QWidget *m_leftSlot = nullptr;
    QWidget *m_rightSlot = nullptr;
    QPointer<NavigationItem> m_item;
    QPointer<BarButtonItem> m_backItem;
    QPointer<QWidget> m_titleView;
};
