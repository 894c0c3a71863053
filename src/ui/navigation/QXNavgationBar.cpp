/*
 * Builds a stand-alone bar widget that lays out a left item, a centred title label and a right
 * item at fixed coordinates. Items given to the setters are reparented to the bar, shown and
 * placed again by layoutItems. layoutItems also runs on every resize, so the title stays centred
 * and the right item stays 15 from the right edge. The extra left, title and right views are only
 * adopted and shown; layoutItems does not position them.
 */
#include "QXNavgationBar.h"

#include "PhoneWindow.h"
#include "Theme.h"

#include <QLabel>
#include <QPalette>

QXNavgationBar::QXNavgationBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qxNavgationBar"));
    // Width comes from the main screen at creation; 64 is the items' top at 20 plus their height
    // of 44.
    resize(PhoneWindow::mainScreenBounds().width(), 64);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("qxNavgationBarTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = Theme::systemFont(17);
    font.setBold(true);
    m_titleLabel->setFont(font);
    // Runs before any item is set, so at first it places only the title.
    layoutItems();
}

// The factories return bars without a parent.
QXNavgationBar *QXNavgationBar::navgationBar()
{
    return new QXNavgationBar;
}

QXNavgationBar *QXNavgationBar::initWithTitle(const QString &title)
{
    auto *bar = new QXNavgationBar;
    bar->setTitle(title);
    return bar;
}

QXNavgationBar *QXNavgationBar::initWithLeftItem(QWidget *item)
{
    auto *bar = new QXNavgationBar;
    bar->setLetfBarItem(item);
    return bar;
}

QXNavgationBar *QXNavgationBar::initWithRightItem(QWidget *item)
{
    auto *bar = new QXNavgationBar;
    bar->setRightBarItem(item);
    return bar;
}

void QXNavgationBar::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void QXNavgationBar::adopt(QWidget *view)
{
    if (!view)
        return;
    // setParent hides a widget, so show is needed to make it visible on the bar.
    view->setParent(this);
    view->show();
}

void QXNavgationBar::setLetfBarItem(QWidget *item)
{
    m_letfBarItem = item;
    adopt(item);
    layoutItems();
}

void QXNavgationBar::setRightBarItem(QWidget *item)
{
    m_rightBarItem = item;
    adopt(item);
    layoutItems();
}

void QXNavgationBar::setLetfView(QWidget *view)
{
    m_letfView = view;
    adopt(view);
}

void QXNavgationBar::setTitleView(QWidget *view)
{
    m_titleView = view;
    adopt(view);
}

void QXNavgationBar::setRightView(QWidget *view)
{
    m_rightView = view;
    adopt(view);
}

void QXNavgationBar::setTintColor(const QColor &color)
{
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_titleLabel->setPalette(palette);
}

void QXNavgationBar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    // Without autoFillBackground the Window colour of the palette is not painted.
    setAutoFillBackground(true);
}

void QXNavgationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void QXNavgationBar::layoutItems()
{
    const int w = width();
    if (m_letfBarItem)
        m_letfBarItem->setGeometry(15, 20, 80, 44);
    // The title is 100 wide and centred: a width of 375 gives x = 137.
    m_titleLabel->setGeometry((w - 100) / 2, 26, 100, 32);
    if (m_rightBarItem)
        m_rightBarItem->setGeometry(w - 95, 20, 80, 44);
}
