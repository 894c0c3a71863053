/*
 * Shows the fixed "平台会员总数" title on the left half and a bold, right-aligned count label on the
 * right half. The count's text is written by the home screen.
 */
#include "VLMHomeAllNumberCell.h"

#include "Theme.h"

#include <QLabel>

VLMHomeAllNumberCell::VLMHomeAllNumberCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new QLabel(QStringLiteral("平台会员总数"), this);
    m_titleLabel->setObjectName(QStringLiteral("allNumberTitleLabel"));
    QFont font = Theme::systemFont(15);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@body;")));

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    QFont countFont = Theme::systemFont(17);
    countFont.setBold(true);
    m_countLabel->setFont(countFont);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@theme;")));
    awakeFromNib();
}

void VLMHomeAllNumberCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // On each resize the title starts at x 15 and the count ends 15 short of the right edge, each
    // taking half the width.
    m_titleLabel->setGeometry(15, 0, width() / 2, height());
    m_countLabel->setGeometry(width() / 2, 0, width() / 2 - 15, height());
}
