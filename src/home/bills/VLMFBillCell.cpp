/*
 * Builds one row of the bill list: the source and the signed amount on the top line, then the time
 * and the state below. The amount and the state are right-aligned in the second column of a
 * two-line grid.
 */
#include "VLMFBillCell.h"

#include "FinanceCellStyle.h"

#include <QGridLayout>
#include <QLabel>

using namespace FinanceCellStyle;

VLMFBillCell::VLMFBillCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_fromLabel = cellLabel(this, "fromLabel", 15, kDark);
    m_timeLabel = cellLabel(this, "timeLabel", 12, kGrey);
    m_amountLabel = cellLabel(this, "amountLabel", 16, kOrange, kRight);
    m_stateLabel = cellLabel(this, "stateLabel", 12, kGrey, kRight);
    QGridLayout *grid = twoLineGrid(this);
    grid->addWidget(m_fromLabel, 0, 0);
    grid->addWidget(m_amountLabel, 0, 1);
    grid->addWidget(m_timeLabel, 1, 0);
    grid->addWidget(m_stateLabel, 1, 1);
    // Called after all four labels are placed in the grid.
    awakeFromNib();
}
