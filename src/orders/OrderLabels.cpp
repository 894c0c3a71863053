/*
 * Builds the labels and buttons the order screens use: label sets size and colour through font and
 * palette and forces plain text, while button styles itself by stylesheet in one of two looks
 * chosen by filled.
 */
#include "OrderLabels.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>

QLabel *OrderLabels::label(QWidget *parent, const char *name, int pixelSize, const QColor &color)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Plain text, so order data shown here is never read as rich text markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton *OrderLabels::button(QWidget *parent, const char *name, const QString &title, const QColor &color,
                                    bool filled)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    // The colour as stylesheet text, used by both looks.
    const QString rgb = Theme::css(color);
    // Filled: a solid background with a white 13px title, greyed by the theme's disabled colour
    // when disabled; otherwise white with the colour on a 12px title and a 1px border.
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 4px; font-size: 13px; }"
                                             "QPushButton:disabled { background: %2; }")
                                  .arg(rgb, Theme::css(Theme::disabledButton()))
                            : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                             "border-radius: 4px; font-size: 12px; }")
                                  .arg(rgb));
    return b;
}
