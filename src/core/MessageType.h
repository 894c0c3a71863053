#pragma once

#include <QtGlobal>

// The kind of a message and of a push notification: which record it concerns
// and so which screen opens it.
enum MessageType : qint64 {
    MessageTypeSystem = 0,       // the message list
    MessageTypeProvideOrder = 1, // order detail, a provide order
    MessageTypeGetOrder = 2,     // order detail, a get order
    MessageTypeWallet = 3,       // bill detail
    MessageTypePayment = 4,      // the payment page, payee side
    MessageTypeReceipt = 5,      // the payment page, payer side
    MessageTypeForcedLogout = 9, // a push only: back to the login screen
};
