#include "VLMSpecialStockCell.h"

#include "FinanceCellStyle.h"
#include "Theme.h"

#include <QGridLayout>
#include <QLabel>

using namespace FinanceCellStyle;

VLMSpecialStockCell::VLMSpecialStockCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_typeLabel = Theme::label(this, "typeLabel", 14, kDark);
    m_timeLabel = Theme::label(this, "timeLabel", 12, kGrey);
    m_countLabel = Theme::label(this, "countLabel", 12, kOrange, kRight);
    QGridLayout *grid = twoLineGrid(this);
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_timeLabel, 1, 0);
    grid->addWidget(m_countLabel, 0, 1, 2, 1);
    awakeFromNib();
}
