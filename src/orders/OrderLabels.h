#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The labels and buttons the order rows and the order detail are drawn with.
class OrderLabels
{
public:
    // A plain-text label named `name` (its objectName).
    static QLabel *label(QWidget *parent, const char *name, int pixelSize, const QColor &color);
    // A flat button with a title, or an outlined one.
    static QPushButton *button(QWidget *parent, const char *name, const QString &title, const QColor &color,
                               bool filled);

    OrderLabels() = delete;
};
