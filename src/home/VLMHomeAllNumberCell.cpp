/*
 * Draws a home cell with the fixed title "平台会员总数" on the left and a bold, right-aligned count on
 * the right. resizeEvent places the two labels by hand; the count's text is set from outside
 * through the label.
 */
#include "VLMHomeAllNumberCell.h"

#include <QLabel>

VLMHomeAllNumberCell::VLMHomeAllNumberCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new QLabel(QStringLiteral("平台会员总数"), this);
    m_titleLabel->setObjectName(QStringLiteral("allNumberTitleLabel"));
    QFont font;
    font.setPixelSize(15);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color:rgb(51,51,51);"));

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    QFont countFont;
    countFont.setPixelSize(17);
    countFont.setBold(true);
    m_countLabel->setFont(countFont);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->setStyleSheet(QStringLiteral("color:rgb(177,51,200);"));
    // Called only after both labels exist.
    awakeFromNib();
}

void VLMHomeAllNumberCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // Each label gets half the width. At a width of 375, the title sits at x 15 with width 187,
    // and the count sits at x 187 with width 172, which keeps 15 free at the right.
    m_titleLabel->setGeometry(15, 0, width() / 2, height());
    m_countLabel->setGeometry(width() / 2, 0, width() / 2 - 15, height());
}
