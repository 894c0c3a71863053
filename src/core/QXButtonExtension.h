#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

// Button factories and the image-over-title arrangement.
class QXButtonExtension
{
public:
    // The title under the image, both centred, `spacing` apart.
    static void centerImageAndTitle(QToolButton *button, float spacing);
    static void centerImageAndTitle(QToolButton *button);

    // A rounded theme-coloured button; "selected" is its checked state, which
    // shows the second title.
    static QPushButton *buttonWithTitle(const QString &title, const QString &selectedTitle,
                                        QWidget *parent = nullptr);
    // A rounded button showing the first image, or the second when selected.
    static QPushButton *buttonWithImageNamed(const QString &imageName, const QString &selectedImageName,
                                             QWidget *parent = nullptr);
};
