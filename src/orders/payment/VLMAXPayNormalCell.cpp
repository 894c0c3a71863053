/*
 * A title-and-content row. Both labels take plain text in a 14-point system font, and the content
 * is right-aligned in the secondary colour. resizeEvent gives the title a 90-wide column from x 15
 * and the content the rest, up to 15 before the right edge.
 */
#include "VLMAXPayNormalCell.h"

#include "Theme.h"

#include <QLabel>

VLMAXPayNormalCell::VLMAXPayNormalCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_contentLabel = new QLabel(this);
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setTextFormat(Qt::PlainText);
    m_contentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {m_titleLabel, m_contentLabel})
        label->setFont(Theme::systemFont(14));
    Theme::setTextColour(m_contentLabel, Theme::secondaryText());
    awakeFromNib();
}

void VLMAXPayNormalCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    m_titleLabel->setGeometry(15, 0, 90, height());
    // width() - 120 is 105 on the left plus 15 on the right, so at 375 wide the content column is
    // 255.
    m_contentLabel->setGeometry(105, 0, width() - 120, height());
}
