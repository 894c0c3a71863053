#pragma once

#include <QMetaType>
#include <QString>

// One provide-coupon record of the stock screen. Filled by field name (QXJsonRecord).
class VLMStock
{
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(qint64 count MEMBER count)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString ownCode MEMBER ownCode)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(qint64 type MEMBER type)

public:
    QString code;     // the counterpart's phone number
    qint64 count = 0; // coupons moved
    QString nickName; // the counterpart's
    QString ownCode;  // the counterpart's member number
    QString time;     // shown unchanged
    qint64 type = 0;  // CouponRecordType
};

Q_DECLARE_METATYPE(VLMStock)
