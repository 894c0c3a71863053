/*
 * Builds the matched-order cell: the order number with a right-aligned state on the first line,
 * two time lines, then a caption, a countdown beside it and a right-aligned price. Positions
 * follow the width on each resize. The countdown starts from the layoutTimeText placeholder and
 * goes back to it on reuse.
 */
#include "VLMAProceingOrderCell.h"
#include "Theme.h"

#include "OrderLabels.h"

#include <QLabel>

VLMAProceingOrderCell::VLMAProceingOrderCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_orderNumberLabel = OrderLabels::label(this, "orderNumberLabel", 14, Theme::bodyText());
    m_startTimeLabel = OrderLabels::label(this, "startTimeLabel", 12, Theme::hintText());
    m_endTimeLabel = OrderLabels::label(this, "endTimeLabel", 12, Theme::hintText());
    m_priceLabel = OrderLabels::label(this, "priceLabel", 14, Theme::orange());
    m_priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stateLabel = OrderLabels::label(this, "stateLabel", 14, Theme::orange());
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeCaption = OrderLabels::label(this, "timeCaption", 12, Theme::hintText());
    m_timeCaption->setText(QStringLiteral("剩余时间"));
    m_timerLabel = OrderLabels::label(this, "timerLabel", 16, Theme::orange());
    m_timerLabel->setText(layoutTimeText());
    awakeFromNib();
    layoutContent();
}

void VLMAProceingOrderCell::prepareForReuse()
{
    QXConfigCell::prepareForReuse();
    // A reused row must not keep showing the countdown of the order it showed before.
    m_timerLabel->setText(layoutTimeText());
}

void VLMAProceingOrderCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    layoutContent();
}

void VLMAProceingOrderCell::layoutContent()
{
    // At width 375, w is 345: the state label sits at x 270 and is 90 wide, the price sits at x
    // 210 and is 150 wide, and the countdown sits at a fixed x 73 beside the 54-wide caption. The
    // last row ends at 102, inside rowHeight 111.
    const int w = (width() > 0 ? width() : 375) - 30;
    m_orderNumberLabel->setGeometry(15, 8, w - 90, 20);
    m_stateLabel->setGeometry(15 + w - 90, 8, 90, 20);
    m_startTimeLabel->setGeometry(15, 31, w, 18);
    m_endTimeLabel->setGeometry(15, 52, w, 18);
    m_timeCaption->setGeometry(15, 82, 54, 18);
    m_timerLabel->setGeometry(73, 80, 120, 22);
    m_priceLabel->setGeometry(15 + w - 150, 80, 150, 22);
}
