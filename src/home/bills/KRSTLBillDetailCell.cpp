/*
 * Builds one text row of bill detail: a grey title beside dark content, in a horizontal layout
 * with 15 on each side.
 */
#include "KRSTLBillDetailCell.h"

#include "FinanceCellStyle.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace FinanceCellStyle;

KRSTLBillDetailCell::KRSTLBillDetailCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_titleLabel = cellLabel(this, "titleLabel", 14, kGrey);
    m_contentLabel = cellLabel(this, "contentLabel", 14, kDark);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(15);
    row->addWidget(m_titleLabel);
    // Stretch 1 gives all the spare width to the content, so the title keeps only its natural
    // width.
    row->addWidget(m_contentLabel, 1);
}
