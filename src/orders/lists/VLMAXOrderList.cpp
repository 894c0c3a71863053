/*
 * Formats one order's fields into the captions the list cells show.
 */
#include "VLMAXOrderList.h"

#include "OrderListType.h"
#include "MoneyText.h"
#include "OrderTexts.h"

QString VLMAXOrderList::priceCaption() const
{
    // Uses the same type test as OrderListRules::memberPays, so any type other than 0 and 2 reads
    // "获取金额".
    return (type == OrderListTypeProvide || type == OrderListTypeGrab) ? QStringLiteral("提供金额")
                                                                       : QStringLiteral("获取金额");
}

QString VLMAXOrderList::orderNumberText() const
{
    return QStringLiteral("订单编号：") + orderNo;
}

QString VLMAXOrderList::startTimeText() const
{
    return QStringLiteral("申请日期：") + OrderTexts::minutesOf(startTime);
}

QString VLMAXOrderList::matchesTimeText() const
{
    return QStringLiteral("生成日期：") + OrderTexts::minutesOf(matchesTime);
}

QString VLMAXOrderList::scaleText() const
{
    // The matched part comes first, then the full amount: a sum of 300 against 1000 reads
    // "300/1000".
    return MoneyText::wholeYuan(childerMoneySum) + QLatin1Char('/') + MoneyText::wholeYuan(money);
}
