#pragma once

#include <QMetaType>
#include <QString>

// One order of the member, as the account lists receive it. Filled by field
// name from the service's JSON (QXJsonRecord); absent texts stay null.
class VLMAXOrderList
{
    Q_GADGET
    Q_PROPERTY(qint64 orderId MEMBER orderId)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(qint64 state MEMBER state)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(double childerMoneySum MEMBER childerMoneySum)
    Q_PROPERTY(qint64 seconds MEMBER seconds)
    Q_PROPERTY(QString startTime MEMBER startTime)
    Q_PROPERTY(QString matchesTime MEMBER matchesTime)
    Q_PROPERTY(QString endTime MEMBER endTime)

public:
    qint64 orderId = 0;
    QString orderNo;
    qint64 state = 0;           // OrderListState
    qint64 type = 0;            // OrderListType
    double money = 0;           // yuan
    double childerMoneySum = 0; // the part already matched, yuan
    qint64 seconds = 0;         // deadline of a matched order, seconds since 1970 UTC
    QString startTime;          // "yyyy-MM-dd HH:mm:ss"
    QString matchesTime;
    QString endTime;

    // The caption of the amount: provide and grabbed orders are paid by the member.
    QString priceCaption() const;
    // "订单编号：…", "申请日期：…" (minutes precision), "生成日期：…" (empty when unmatched).
    QString orderNumberText() const;
    QString startTimeText() const;
    QString matchesTimeText() const;
    // "matched/amount", whole yuan.
    QString scaleText() const;
};

Q_DECLARE_METATYPE(VLMAXOrderList)
