/*
 * Shows one centred fixed line in the secondary colour. On every resize the label is set to fill
 * the whole cell, so its text stays centred whatever row height the table gives.
 */
#include "VLMHomeNormalCell.h"

#include "Theme.h"

#include <QLabel>

VLMHomeNormalCell::VLMHomeNormalCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_label = new QLabel(QStringLiteral("诚信互助  ·  按时打款  ·  共建栖蓝世界"), this);
    m_label->setObjectName(QStringLiteral("normalCellLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = Theme::systemFont(13);
    m_label->setFont(font);
    m_label->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@secondary;")));
    awakeFromNib();
}

void VLMHomeNormalCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    m_label->setGeometry(rect());
}
