/*
 * Reads and writes single parts of a widget's geometry, its frame in parent coordinates, and draws
 * a red guide line for layout work. Each setter copies the frame, changes one part and sets the
 * whole frame back, so the other parts stay as they were.
 */
#include "ViewExtension.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

int ViewExtension::x(const QWidget *view)
{
    return view->geometry().x();
}
int ViewExtension::y(const QWidget *view)
{
    return view->geometry().y();
}
int ViewExtension::width(const QWidget *view)
{
    return view->geometry().width();
}
int ViewExtension::height(const QWidget *view)
{
    return view->geometry().height();
}
QSize ViewExtension::size(const QWidget *view)
{
    return view->geometry().size();
}
QPoint ViewExtension::origion(const QWidget *view)
{
    return view->geometry().topLeft();
}

void ViewExtension::setX(QWidget *view, int x)
{
    QRect frame = view->geometry();
    // moveLeft keeps the width: a frame at x 10 with width 50 moved to 30 has its left edge at 30
    // and its right edge at 79.
    frame.moveLeft(x);
    view->setGeometry(frame);
}

void ViewExtension::setY(QWidget *view, int y)
{
    QRect frame = view->geometry();
    frame.moveTop(y);
    view->setGeometry(frame);
}

void ViewExtension::setWidth(QWidget *view, int width)
{
    QRect frame = view->geometry();
    // setWidth keeps the left edge and moves the right one.
    frame.setWidth(width);
    view->setGeometry(frame);
}

void ViewExtension::setHeight(QWidget *view, int height)
{
    QRect frame = view->geometry();
    frame.setHeight(height);
    view->setGeometry(frame);
}

void ViewExtension::setSize(QWidget *view, const QSize &size)
{
    QRect frame = view->geometry();
    frame.setSize(size);
    view->setGeometry(frame);
}

void ViewExtension::setOrigion(QWidget *view, const QPoint &origion)
{
    QRect frame = view->geometry();
    frame.moveTopLeft(origion);
    view->setGeometry(frame);
}

void ViewExtension::addLineFrom(QPainter *painter, const QPointF &from, const QPointF &to)
{
    // A null painter draws nothing.
    if (!painter)
        return;
    // save and restore leave the caller's pen and antialiasing hint as they were.
    painter->save();
    QPen pen(QColor::fromRgbF(1, 0, 0, 1));
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(from, to);
    painter->restore();
}
