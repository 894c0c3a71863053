/*
 * Turns an order list's type and an order's state into the titles, image names, texts, colours and
 * row heights the list screens show. Type lookups switch on the three OrderListType values and
 * return an empty string for any other value. State lookups first pass the raw value through
 * normalizedState, so rowHeight, countsForBadge, opensDetail, stateText and stateColor treat an
 * unknown state the same way.
 */
#include "OrderListRules.h"

#include "Theme.h"

QString OrderListRules::listTitle(qint64 type)
{
    switch (type) {
    case OrderListTypeProvide: return QStringLiteral("我的提供");
    case OrderListTypeGet: return QStringLiteral("我的获取");
    case OrderListTypeGrab: return QStringLiteral("抢单信息");
    default: return QStringLiteral("");
    }
}

QString OrderListRules::detailTitle(qint64 type)
{
    switch (type) {
    case OrderListTypeProvide: return QStringLiteral("提供详情");
    case OrderListTypeGet: return QStringLiteral("获取详情");
    case OrderListTypeGrab: return QStringLiteral("抢单详情");
    default: return QStringLiteral("");
    }
}

QString OrderListRules::emptyImage(qint64 type)
{
    switch (type) {
    case OrderListTypeProvide: return QStringLiteral("empty_offer");
    case OrderListTypeGet: return QStringLiteral("empty_recevice");
    case OrderListTypeGrab: return QStringLiteral("empty_knick");
    default: return QStringLiteral("");
    }
}

QString OrderListRules::emptyText(qint64 type)
{
    switch (type) {
    case OrderListTypeProvide: return QStringLiteral("你还没有提供，赶紧去提供吧");
    case OrderListTypeGet: return QStringLiteral("你还没有获取帮助，赶紧去获取吧");
    case OrderListTypeGrab: return QStringLiteral("你还没有抢到订单，赶紧去抢单吧");
    default: return QStringLiteral("");
    }
}

bool OrderListRules::memberPays(qint64 type)
{
    return type == OrderListTypeProvide || type == OrderListTypeGrab;
}

// Folds the raw value onto the four enum values: 0, 1 and 5 map to themselves, and everything else
// becomes Completed, including 6 and negatives. For example, 3 becomes Completed, so that row is
// 111 high, opens the detail and reads "已完成".
OrderListState OrderListRules::normalizedState(qint64 state)
{
    switch (state) {
    case OrderListStateWaiting: return OrderListStateWaiting;
    case OrderListStateMatched: return OrderListStateMatched;
    case OrderListStateInProgress: return OrderListStateInProgress;
    default: return OrderListStateCompleted;
    }
}

int OrderListRules::rowHeight(qint64 state)
{
    return normalizedState(state) == OrderListStateWaiting ? 80 : 111;
}

bool OrderListRules::countsForBadge(qint64 state)
{
    const OrderListState s = normalizedState(state);
    return s == OrderListStateMatched || s == OrderListStateInProgress;
}

bool OrderListRules::opensDetail(qint64 state)
{
    return normalizedState(state) != OrderListStateWaiting;
}

QString OrderListRules::stateText(qint64 state)
{
    switch (normalizedState(state)) {
    case OrderListStateInProgress: return QStringLiteral("进行中");
    case OrderListStateCompleted: return QStringLiteral("已完成");
    default: return QStringLiteral("");
    }
}

QColor OrderListRules::stateColor(qint64 state)
{
    switch (normalizedState(state)) {
    case OrderListStateInProgress: return Theme::red();
    case OrderListStateCompleted: return Theme::orange();
    // Waiting and matched rows get an invalid QColor, which pairs with the empty text stateText
    // gives them.
    default: return QColor();
    }
}
