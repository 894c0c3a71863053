/*
 * Builds an order row of five labels and places them by hand at fixed offsets from the cell's
 * width, on construction and again on every resize; the state label shares the top line with the
 * order number, right-aligned.
 */
#include "VLMAXKnickCell.h"
#include "Theme.h"

#include "OrderLabels.h"

#include <QLabel>

VLMAXKnickCell::VLMAXKnickCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_orderNumberLabel = OrderLabels::label(this, "orderNumberLabel", 14, Theme::bodyText());
    m_startTimeLabel = OrderLabels::label(this, "startTimeLabel", 12, Theme::hintText());
    m_endTimeLabel = OrderLabels::label(this, "endTimeLabel", 12, Theme::hintText());
    m_priceLabel = OrderLabels::label(this, "priceLabel", 14, Theme::bodyText());
    m_stateLabel = OrderLabels::label(this, "stateLabel", 14, Theme::orange());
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
    // A cell not yet sized is laid out as 375 wide; 15 pixels of margin on each side leave w =
    // 345.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_orderNumberLabel->setGeometry(15, 8, w - 90, 20);
    // The state label takes the last 90 pixels of the top line: with w = 345 it spans x 270 to
    // 360.
    m_stateLabel->setGeometry(15 + w - 90, 8, 90, 20);
    m_startTimeLabel->setGeometry(15, 31, w, 18);
    m_endTimeLabel->setGeometry(15, 52, w, 18);
    m_priceLabel->setGeometry(15, 80, w, 22);
}
