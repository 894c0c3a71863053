/*
 * Builds the captioned texts an order row shows from its own fields: the number, dates cut to
 * minutes, the amount caption and the childerMoneySum/money scale.
 */
#include "VLMAXOrderList.h"

#include "OrderListType.h"
#include "QXMoneyText.h"
#include "VLMOrderTexts.h"

QString VLMAXOrderList::priceCaption() const
{
    // Provide and Grab types share one caption, and every other type, unknown ones included, gets
    // the other.
    return (type == OrderListTypeProvide || type == OrderListTypeGrab) ? QStringLiteral("提供金额")
                                                                       : QStringLiteral("获取金额");
}

QString VLMAXOrderList::orderNumberText() const
{
    return QStringLiteral("订单编号：") + orderNo;
}

QString VLMAXOrderList::startTimeText() const
{
    return QStringLiteral("申请日期：") + VLMOrderTexts::minutesOf(startTime);
}

QString VLMAXOrderList::matchesTimeText() const
{
    return QStringLiteral("生成日期：") + VLMOrderTexts::minutesOf(matchesTime);
}

QString VLMAXOrderList::scaleText() const
{
    return QXMoneyText::yuan(childerMoneySum) + QLatin1Char('/') + QXMoneyText::yuan(money);
}
