/*
 * Declares the stand-alone bar: a title text and its label, two bar items that take part in
 * layout, three extra views that are only reparented, and two colours.
 */
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;

// A free-standing navigation bar view, as wide as the main screen and 64
// high, with a centred bold title and optional left and right items.
class QXNavgationBar : public QWidget
{
    Q_OBJECT
public:
    explicit QXNavgationBar(QWidget *parent = nullptr);

    static QXNavgationBar *navgationBar();
    static QXNavgationBar *initWithTitle(const QString &title);
    static QXNavgationBar *initWithLeftItem(QWidget *item);
    static QXNavgationBar *initWithRightItem(QWidget *item);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // The label belongs to the bar; setTitle writes its text and setTintColor its colour.
    QLabel *titleLabel() const { return m_titleLabel; }

    QWidget *letfBarItem() const { return m_letfBarItem; }
    void setLetfBarItem(QWidget *item);
    QWidget *rightBarItem() const { return m_rightBarItem; }
    void setRightBarItem(QWidget *item);
    QWidget *letfView() const { return m_letfView; }
    void setLetfView(QWidget *view);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);
    QWidget *rightView() const { return m_rightView; }
    void setRightView(QWidget *view);

    // Also the title's text colour.
    void setTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Reparents the view to the bar and shows it; null does nothing.
    void adopt(QWidget *view);
    void layoutItems();

    QString m_title;
    QLabel *m_titleLabel = nullptr;
    // QPointer fields become null if their widget is deleted elsewhere, so layoutItems then skips
    // them.
    QPointer<QWidget> m_letfBarItem;
    QPointer<QWidget> m_rightBarItem;
    QPointer<QWidget> m_letfView;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_rightView;
    // Kept only for the getter; the colour that is painted lives in the palette.
    QColor m_barTintColor;
};
