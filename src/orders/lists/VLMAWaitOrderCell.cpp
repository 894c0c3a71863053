/*
 * Builds the waiting-order cell from three stacked labels and places them again from the cell's
 * width on each resize.
 */
#include "VLMAWaitOrderCell.h"
#include "Theme.h"

#include "OrderLabels.h"

#include <QLabel>

VLMAWaitOrderCell::VLMAWaitOrderCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_orderNumberLabel = OrderLabels::label(this, "orderNumberLabel", 14, Theme::bodyText());
    m_startTimeLabel = OrderLabels::label(this, "startTimeLabel", 12, Theme::hintText());
    m_priceLabel = OrderLabels::label(this, "priceLabel", 14, Theme::orange());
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
    // At width 375, each label is 345 wide. The price line ends at y 72, inside the cell's 80
    // rowHeight, which is also what OrderListRules::rowHeight gives a waiting order.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_orderNumberLabel->setGeometry(15, 8, w, 20);
    m_startTimeLabel->setGeometry(15, 31, w, 18);
    m_priceLabel->setGeometry(15, 52, w, 20);
}
