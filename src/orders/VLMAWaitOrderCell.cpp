/*
 * A list cell for a waiting order: three stacked labels for number, start time and price, placed
 * by hand on construction and on every resize.
 */
#include "VLMAWaitOrderCell.h"
#include "QXTheme.h"

#include "VLMOrderLabels.h"

#include <QLabel>

VLMAWaitOrderCell::VLMAWaitOrderCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_orderNumberLabel = VLMOrderLabels::label(this, "orderNumberLabel", 14, QXTheme::bodyText());
    m_startTimeLabel = VLMOrderLabels::label(this, "startTimeLabel", 12, QXTheme::hintText());
    m_priceLabel = VLMOrderLabels::label(this, "priceLabel", 14, QXTheme::orange());
    awakeFromNib();
    layoutContent();
}

void VLMAWaitOrderCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAWaitOrderCell::layoutContent()
{
    // Before the cell has a width it lays out as 375 wide, and the 15 px margins leave 345 px for
    // each label.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_orderNumberLabel->setGeometry(15, 8, w, 20);
    m_startTimeLabel->setGeometry(15, 31, w, 18);
    m_priceLabel->setGeometry(15, 52, w, 20);
}
