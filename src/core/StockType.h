#pragma once

#include <QtGlobal>

// Which stock the stock screen, its view model and the transfer form show.
enum StockType : qint64 {
    StockTypeProvideCoupon = 0,  // "提供券"
    StockTypeActivationCode = 1, // "激活码"
};
