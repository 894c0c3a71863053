/*
 * Lays out one activation-code row: code above time in the left column, the state on the right
 * spanning both lines. awakeFromNib is called only once all three labels exist.
 */
#include "VLMFActivityCodeCell.h"

#include "FinanceCellStyle.h"

#include <QGridLayout>
#include <QLabel>

using namespace FinanceCellStyle;

VLMFActivityCodeCell::VLMFActivityCodeCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_codeLabel = cellLabel(this, "codeLabel", 15, kDark);
    m_timeLabel = cellLabel(this, "timeLabel", 12, kGrey);
    m_stateLabel = cellLabel(this, "stateLabel", 14, kOrange, kRight);
    QGridLayout *grid = twoLineGrid(this);
    grid->addWidget(m_codeLabel, 0, 0);
    grid->addWidget(m_timeLabel, 1, 0);
    // The state label spans two rows and one column.
    grid->addWidget(m_stateLabel, 0, 1, 2, 1);
    awakeFromNib();
}
