#pragma once

#include "WireEnums.h"

// The kind of a message and of a push notification: which record it concerns
// and so which screen opens it.
enum MessageType : qint64 {
    MessageTypeSystem = WireMessage::System,             // the message list
    MessageTypeProvideOrder = WireMessage::ProvideOrder, // order detail, a provide order
    MessageTypeGetOrder = WireMessage::GetOrder,         // order detail, a get order
    MessageTypeWallet = WireMessage::Wallet,             // bill detail
    MessageTypePayment = WireMessage::PaymentNotice,     // the payment page, payee side
    MessageTypeReceipt = WireMessage::ReceiptNotice,     // the payment page, payer side
    MessageTypeForcedLogout = WireMessage::ForcedLogout, // a push only: back to the login screen
};
