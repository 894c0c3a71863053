/*
 * A list cell showing an order's number with its state at the right, then start and end times and
 * the price, placed by hand on construction and on each resize.
 */
#include "VLMAXKnickCell.h"
#include "QXTheme.h"

#include "VLMOrderLabels.h"

#include <QLabel>

VLMAXKnickCell::VLMAXKnickCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_orderNumberLabel = VLMOrderLabels::label(this, "orderNumberLabel", 14, QXTheme::bodyText());
    m_startTimeLabel = VLMOrderLabels::label(this, "startTimeLabel", 12, QXTheme::hintText());
    m_endTimeLabel = VLMOrderLabels::label(this, "endTimeLabel", 12, QXTheme::hintText());
    m_priceLabel = VLMOrderLabels::label(this, "priceLabel", 14, QXTheme::bodyText());
    m_stateLabel = VLMOrderLabels::label(this, "stateLabel", 14, QXTheme::orange());
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    awakeFromNib();
    layoutContent();
}

void VLMAXKnickCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAXKnickCell::layoutContent()
{
    const int w = (width() > 0 ? width() : 375) - 30;
    // The state takes the last 90 px of the first row. At width 400, w is 370, the number gets 280
    // px from x 15, and the state starts at x 295.
    m_orderNumberLabel->setGeometry(15, 8, w - 90, 20);
    m_stateLabel->setGeometry(15 + w - 90, 8, 90, 20);
    m_startTimeLabel->setGeometry(15, 31, w, 18);
    m_endTimeLabel->setGeometry(15, 52, w, 18);
    m_priceLabel->setGeometry(15, 80, w, 22);
}
