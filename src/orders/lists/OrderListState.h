#pragma once

#include <QtGlobal>

// The state of an order of the member. Every value the service may add beyond
// these counts as completed.
enum OrderListState : qint64 {
    OrderListStateWaiting = 0,
    OrderListStateMatched = 1,
    OrderListStateInProgress = 5,
    OrderListStateCompleted = 6,
};
