#pragma once

#include "WireEnums.h"

// The kind of an order as the service numbers it: which account list shows it,
// which side of the payment the member is on, and which detail title it gets.
enum OrderListType : qint64 {
    OrderListTypeProvide = WireOrder::Provide, // the member pays
    OrderListTypeGet = WireOrder::Get,         // the member is paid
    OrderListTypeGrab = WireOrder::Grab,       // grabbed: the member pays
};
