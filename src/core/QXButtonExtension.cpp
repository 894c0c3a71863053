/*
 * Builds rounded, checkable push buttons whose checked state shows a second title or a second
 * image, and lays out tool buttons with the title under the icon. Both push-button factories go
 * through styleRounded, which makes the button checkable and starts it unchecked, so the title
 * swap and the On-state icon follow each toggle.
 */
#include "QXButtonExtension.h"

#include "Images.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

void QXButtonExtension::centerImageAndTitle(QToolButton *button, float spacing)
{
    if (!button)
        return;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Icon height plus one line of text plus the rounded spacing; a 24-pixel icon, a 16-pixel line
    // and the default 6 give 46.
    const int total = button->iconSize().height() + button->fontMetrics().height() + qRound(spacing);
    // qMax keeps any larger minimum the button already had.
    button->setMinimumHeight(qMax(button->minimumHeight(), total));
}

void QXButtonExtension::centerImageAndTitle(QToolButton *button)
{
    centerImageAndTitle(button, 6.0f);
}

static void styleRounded(QPushButton *button, const QString &background)
{
    button->setCheckable(true);
    button->setChecked(false);
    button->setGeometry(0, 0, 0, 0);
    button->setStyleSheet(QStringLiteral("QPushButton { %1 color: white; font-size: 16px; border-radius: 15px; }")
                              .arg(background));
}

QPushButton *QXButtonExtension::buttonWithTitle(const QString &title, const QString &selectedTitle, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    styleRounded(button, QStringLiteral("background-color: rgb(177, 51, 200);"));
    // The button itself is the context object, so the connection ends when the button is
    // destroyed.
    QObject::connect(button, &QPushButton::toggled, button,
                     [button, title, selectedTitle](bool on) { button->setText(on ? selectedTitle : title); });
    return button;
}

QPushButton *QXButtonExtension::buttonWithImageNamed(const QString &imageName, const QString &selectedImageName,
                                                     QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // An empty declaration leaves the sheet without a background colour; the icon's On pixmap
    // marks the selected state instead.
    styleRounded(button, QString());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Images::named(imageName)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(Images::named(selectedImageName)), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    return button;
}
