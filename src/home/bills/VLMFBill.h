#pragma once

#include <QMetaType>
#include <QString>

// One row of the bill list. Filled by field name (QXJsonRecord); absent texts
// stay null and absent numbers 0.
class VLMFBill
{
    Q_GADGET
    Q_PROPERTY(qint64 billId MEMBER billId)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(qint64 payStyle MEMBER payStyle)
    Q_PROPERTY(qint64 symbol MEMBER symbol)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(qint64 state MEMBER state)
    Q_PROPERTY(QString time MEMBER time)

public:
    qint64 billId = 0;
    qint64 type = 0;     // TransactionType
    qint64 payStyle = 0; // TransactionSource
    qint64 symbol = 0;   // 0 money out, otherwise in
    double money = 0;    // yuan
    qint64 state = 0;    // BillState
    QString time;        // "yyyy-MM-dd HH:mm:ss"
};

Q_DECLARE_METATYPE(VLMFBill)
