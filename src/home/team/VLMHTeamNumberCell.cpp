/*
 * Builds a team count row: a title at the left in the body colour and a right-aligned count in the
 * theme colour, both in size-15 system font. resizeEvent splits the width into two halves, each
 * with a 15-pixel outer margin.
 */
#include "VLMHTeamNumberCell.h"

#include "Theme.h"

#include <QLabel>

VLMHTeamNumberCell::VLMHTeamNumberCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
    , m_titleLabel(new QLabel(this))
    , m_countLabel(new QLabel(this))
{
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Theme::systemFont(15));
    m_titleLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(Theme::systemFont(15));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @theme;")));
    awakeFromNib();
}

void VLMHTeamNumberCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // With width 375, the title spans x 15 to 187 (width 172) and the count starts at 187 with
    // width 172.
    m_titleLabel->setGeometry(15, 0, width() / 2 - 15, height());
    m_countLabel->setGeometry(width() / 2, 0, width() / 2 - 15, height());
}
