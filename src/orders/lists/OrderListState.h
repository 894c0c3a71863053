#pragma once

#include "WireEnums.h"

// The state of an order of the member. Every value the service may add beyond
// these counts as completed.
enum OrderListState : qint64 {
    OrderListStateWaiting = WireOrder::Waiting,
    OrderListStateMatched = WireOrder::Matched,
    OrderListStateInProgress = WireOrder::InProgress,
    OrderListStateCompleted = WireOrder::Completed,
};
