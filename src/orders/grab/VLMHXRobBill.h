#pragma once

#include <QMetaType>
#include <QString>

// One order offered in the grab area. Filled by field name from the service's
// JSON (QXJsonRecord); absent texts stay null and absent numbers 0.
class VLMHXRobBill
{
    Q_GADGET
    Q_PROPERTY(qint64 orderId MEMBER orderId)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(qint64 seconds MEMBER seconds)
    Q_PROPERTY(QString startTime MEMBER startTime)
    Q_PROPERTY(QString matchesTime MEMBER matchesTime)
    Q_PROPERTY(QString createTime MEMBER createTime)
    Q_PROPERTY(qint64 state MEMBER state)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(qint64 userA MEMBER userA)

public:
    qint64 orderId = 0;
    QString orderNo;
    double money = 0;    // yuan
    qint64 seconds = 0;  // deadline for grabbing, seconds since 1970 UTC
    QString startTime;   // "yyyy-MM-dd HH:mm:ss"
    QString matchesTime; // kept, not shown
    QString createTime;  // kept, not shown
    qint64 state = 0;    // kept, not shown
    qint64 type = 0;     // 2: a provision on offer
    qint64 userA = 0;    // the owner's member id
};

Q_DECLARE_METATYPE(VLMHXRobBill)
