/*
 * A reason-list row: a title label taking the free width and a round check button at the right
 * edge, both fixed when the cell is built.
 */
#include "VLMALComplaintCell.h"

#include "Theme.h"
#include "OrderLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VLMALComplaintCell::VLMALComplaintCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_titleLable = OrderLabels::label(this, "titleLable", 15, Theme::bodyText());
    m_checkBtn = new QPushButton(this);
    m_checkBtn->setObjectName(QStringLiteral("checkBtn"));
    m_checkBtn->setCheckable(true);
    m_checkBtn->setFixedSize(20, 20);
    // A 20×20 button with a 10 px radius draws as a circle: a white disc with a separator-coloured
    // ring, filled with the theme colour when checked.
    m_checkBtn->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; background: white; }"
                       "QPushButton:checked { border-color: %2; background: %2; }")
            .arg(Theme::css(Theme::separator()), Theme::css(Theme::theme())));
    // The title's stretch of 1 pushes the button against the 15 px right margin.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->addWidget(m_titleLable, 1);
    row->addWidget(m_checkBtn);
    awakeFromNib();
}
