#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

class QPainter;
class QWidget;

// Single parts of a widget's frame (its geometry in the parent). Each setter
// takes the current frame, replaces one part and sets the frame again.
class ViewExtension
{
public:
    static int x(const QWidget *view);
    static void setX(QWidget *view, int x);
    static int y(const QWidget *view);
    static void setY(QWidget *view, int y);
    static int width(const QWidget *view);
    static void setWidth(QWidget *view, int width);
    static int height(const QWidget *view);
    static void setHeight(QWidget *view, int height);
    static QSize size(const QWidget *view);
    static void setSize(QWidget *view, const QSize &size);
    static QPoint origion(const QWidget *view);
    static void setOrigion(QWidget *view, const QPoint &origion);

    // A thin red guide line (round cap, width 1, antialiased), for laying out.
    static void addLineFrom(QPainter *painter, const QPointF &from, const QPointF &to);
};
