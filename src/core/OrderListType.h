#pragma once

#include <QtGlobal>

// The kind of an order as the service numbers it: which account list shows it,
// which side of the payment the member is on, and which detail title it gets.
enum OrderListType : qint64 {
    OrderListTypeProvide = 0, // the member pays
    OrderListTypeGet = 1,     // the member is paid
    OrderListTypeGrab = 2,    // grabbed: the member pays
};
