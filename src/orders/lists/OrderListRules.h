#pragma once

#include "OrderListState.h"
#include "OrderListType.h"

#include <QColor>
#include <QString>

// What the screens read from an order's kind and state: list and detail
// titles, the empty-list picture and text, the row's height and state text,
// and whether the row counts for the tab badge and opens the order detail.
class OrderListRules
{
public:
    // By OrderListType (0 provide, 1 get, 2 grab); other values: empty texts.
    static QString listTitle(qint64 type);   // "我的提供", "我的获取", "抢单信息"
    static QString detailTitle(qint64 type); // "提供详情", "获取详情", "抢单详情"
    static QString emptyImage(qint64 type);  // "empty_offer", "empty_recevice", "empty_knick"
    static QString emptyText(qint64 type);
    // The member pays for provide and grabbed orders.
    static bool memberPays(qint64 type);

    // By OrderListState; any value but 0, 1 and 5 is a completed order.
    static OrderListState normalizedState(qint64 state);
    static int rowHeight(qint64 state);       // 80 waiting, 111 otherwise
    static bool countsForBadge(qint64 state); // matched and in progress
    static bool opensDetail(qint64 state);    // all but waiting
    // "进行中" / "已完成" for the state rows; empty for the others.
    static QString stateText(qint64 state);
    static QColor stateColor(qint64 state);

    OrderListRules() = delete;
};
