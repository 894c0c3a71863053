#pragma once

#include <QColor>

class NavigationBar;
class QWidget;

// Colours a navigation bar, status strip included, through an overlay view
// that lies under everything else on the bar.
class NavigationBarExtension
{
public:
    static QWidget *overlay(const NavigationBar *bar);
    static void setOverlay(NavigationBar *bar, QWidget *overlay);

    static void qx_setBackgroundColor(NavigationBar *bar, const QColor &color);
};
