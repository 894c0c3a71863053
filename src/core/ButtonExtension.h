#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

// Button factories and the image-over-title arrangement.
class ButtonExtension
{
public:
    // The title under the image, both centred, `spacing` apart.
    static void centerImageAndTitle(QToolButton *button, float spacing);
    static void centerImageAndTitle(QToolButton *button);

    // Plain buttons: a tap runs their action and never changes their selected
    // state; only setSelected does.
    // A rounded theme-coloured button showing the first title, or the second when selected.
    static QPushButton *buttonWithTitle(const QString &title, const QString &selectedTitle, QWidget *parent = nullptr);
    // A rounded button showing the first image, or the second when selected.
    static QPushButton *buttonWithImageNamed(const QString &imageName, const QString &selectedImageName,
                                             QWidget *parent = nullptr);
    static void setSelected(QPushButton *button, bool selected);
    static bool isSelected(const QPushButton *button);
};
