/*
 * Builds the top row of bill detail: the amount label stacked over the state label, both centred,
 * inside fixed margins.
 */
#include "KRSTLBillDetailAmountCell.h"

#include "FinanceCellStyle.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace FinanceCellStyle;

KRSTLBillDetailAmountCell::KRSTLBillDetailAmountCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_priceLabel = cellLabel(this, "priceLabel", 30, kDark, Qt::AlignCenter);
    m_stateLabel = cellLabel(this, "stateLabel", 14, kGrey, Qt::AlignCenter);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(15, 18, 15, 18);
    box->addWidget(m_priceLabel);
    box->addWidget(m_stateLabel);
    // Runs once both labels are in the layout.
    awakeFromNib();
}
