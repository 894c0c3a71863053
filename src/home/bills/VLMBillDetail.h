#pragma once

#include <QMetaType>
#include <QString>

// The bill that bill detail shows. Filled by field name (QXJsonRecord).
class VLMBillDetail
{
    Q_GADGET
    Q_PROPERTY(QString billNo MEMBER billNo)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(qint64 payStyle MEMBER payStyle)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(qint64 symbol MEMBER symbol)
    Q_PROPERTY(qint64 state MEMBER state)

public:
    QString billNo;
    // Read as a double: a single-precision reading shows other cents than the
    // list above about 100,000 yuan.
    double money = 0;
    qint64 payStyle = 0; // TransactionSource
    qint64 type = 0;     // TransactionType
    QString time;
    qint64 symbol = 0; // 1 or more: money in
    qint64 state = 0;  // BillState
};

Q_DECLARE_METATYPE(VLMBillDetail)
