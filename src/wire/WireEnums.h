#pragma once

#include <QtGlobal>

// The numbers of the wire fields both sides read and write. They are what the
// service stores and sends: never renumber one.

struct WireOrder
{
    // An order's `type`: which account list shows it and which side of the
    // payment its member is on.
    enum Type : qint64 {
        Provide = 0, // the member pays
        Get = 1,     // the member is paid
        Grab = 2,    // grabbed from the grab area: the member pays
    };
    // An order's `state`. The service writes these four; a reader counts any
    // other value as completed.
    enum State : qint64 {
        Waiting = 0,
        Matched = 1,
        Completed = 2,
        InProgress = 5,
    };
};

struct WireMessage
{
    // A message's and a push notification's `type`: which record it concerns.
    enum Type : qint64 {
        System = 0,
        ProvideOrder = 1,
        GetOrder = 2,
        Wallet = 3,
        PaymentNotice = 4, // the payee is told of a payment
        ReceiptNotice = 5, // the payer is told of the receipt, or to pay
        ForcedLogout = 9,  // a push only: the session has ended
    };
};
