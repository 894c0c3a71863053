#pragma once

#include "TabBarItem.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

// The 49-point bar of tab buttons ("tabBarButton0".."tabBarButtonN").
class TabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    static constexpr int kHeight = 49;

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    void setTitleColors(const QColor &normal, const QColor &selected);
    QColor titleColor() const { return m_normalColor; }
    QColor selectedTitleColor() const { return m_selectedColor; }
    // Tints the plain images (the selected image keeps its own colours).
    void setTintColor(const QColor &color);
    void setBarColor(const QColor &color);

    QAbstractButton *button(int index) const;
    // The badge text shown on a tab now (empty: none).
    QString badgeText(int index) const;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();

    QList<QPointer<TabBarItem>> m_items;
    QList<QAbstractButton *> m_buttons;
    int m_selected = -1;
    QColor m_normalColor{153, 153, 153};
    QColor m_selectedColor{0, 122, 255};
    QColor m_tint;
    QColor m_barColor{247, 247, 247};
};
