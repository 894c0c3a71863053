/*
 * Builds the coupon-record cell for records without a counterpart. The type sits above the time on
 * the left, and the count is at the right.
 */
#include "VLMSpecialStockCell.h"

#include "FinanceCellStyle.h"

#include <QGridLayout>
#include <QLabel>

using namespace FinanceCellStyle;

VLMSpecialStockCell::VLMSpecialStockCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_typeLabel = cellLabel(this, "typeLabel", 14, kDark);
    m_timeLabel = cellLabel(this, "timeLabel", 12, kGrey);
    m_countLabel = cellLabel(this, "countLabel", 12, kOrange, kRight);
    QGridLayout *grid = twoLineGrid(this);
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_timeLabel, 1, 0);
    // The count spans both lines, two rows by one column.
    grid->addWidget(m_countLabel, 0, 1, 2, 1);
    awakeFromNib();
}
