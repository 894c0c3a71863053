#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// The labels and buttons the order rows and the order detail are drawn with.
class OrderLabels
{
public:
    // A flat button with a title, or an outlined one.
    static QPushButton *button(QWidget *parent, const char *name, const QString &title, const QColor &color,
                               bool filled);

    OrderLabels() = delete;
};
