/*
 * Button helpers that keep the selected flag, the normal and selected titles, and the normal and
 * selected icons as dynamic properties on the QPushButton itself. The factories store the pairs,
 * setSelected swaps text or icon to the matching entry, and isSelected reads the flag back. The
 * tool-button helper only stacks the title under the icon and makes room for both.
 */
#include "ButtonExtension.h"

#include "Images.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

void ButtonExtension::centerImageAndTitle(QToolButton *button, float spacing)
{
    if (!button)
        return;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The height needed is the icon height plus one text line plus the rounded spacing, e.g. 24 +
    // 17 + 6 = 47. qMax keeps a larger minimum that is already set.
    const int total = button->iconSize().height() + button->fontMetrics().height() + qRound(spacing);
    button->setMinimumHeight(qMax(button->minimumHeight(), total));
}

void ButtonExtension::centerImageAndTitle(QToolButton *button)
{
    centerImageAndTitle(button, 6.0f);
}

namespace {
const char *kSelected = "qxSelected";
const char *kTitles = "qxTitles"; // normal, selected
const char *kIcons = "qxIcons";   // normal, selected
} // namespace

static void styleRounded(QPushButton *button, const QString &background)
{
    button->setProperty(kSelected, false);
    // The size stays zero until a layout or the caller sets one. An empty background leaves the
    // style sheet with no background colour.
    button->setGeometry(0, 0, 0, 0);
    button->setStyleSheet(
        QStringLiteral("QPushButton { %1 color: white; font-size: 16px; border-radius: 15px; }").arg(background));
}

QPushButton *ButtonExtension::buttonWithTitle(const QString &title, const QString &selectedTitle, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    styleRounded(button, QStringLiteral("background-color: rgb(177, 51, 200);"));
    button->setProperty(kTitles, QStringList{title, selectedTitle});
    return button;
}

QPushButton *ButtonExtension::buttonWithImageNamed(const QString &imageName, const QString &selectedImageName,
                                                     QWidget *parent)
{
    auto *button = new QPushButton(parent);
    styleRounded(button, QString());
    const QIcon normal(QPixmap::fromImage(Images::named(imageName)));
    const QIcon selected(QPixmap::fromImage(Images::named(selectedImageName)));
    button->setProperty(kIcons, QVariantList{QVariant::fromValue(normal), QVariant::fromValue(selected)});
    button->setIcon(normal);
    return button;
}

void ButtonExtension::setSelected(QPushButton *button, bool selected)
{
    if (!button)
        return;
    button->setProperty(kSelected, selected);
    const QStringList titles = button->property(kTitles).toStringList();
    // A title button has no icon pair and an image button no title pair, so each swaps only what
    // it has.
    if (titles.size() == 2)
        button->setText(titles.at(selected ? 1 : 0));
    const QVariantList icons = button->property(kIcons).toList();
    if (icons.size() == 2)
        button->setIcon(icons.at(selected ? 1 : 0).value<QIcon>());
}

bool ButtonExtension::isSelected(const QPushButton *button)
{
    return button && button->property(kSelected).toBool();
}
