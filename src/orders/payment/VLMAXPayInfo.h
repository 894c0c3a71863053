#pragma once

#include <QMetaType>
#include <QString>

// The payment of one child order, as the payment page shows it. Filled by
// field name from "result"."giveMoney" (QXJsonRecord); absent texts stay
// null and absent numbers 0.
class VLMAXPayInfo
{
    Q_GADGET
    Q_PROPERTY(qint64 orderChildId MEMBER orderChildId)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(qint64 state MEMBER state)
    Q_PROPERTY(QString startTime MEMBER startTime)
    Q_PROPERTY(QString matchTime MEMBER matchTime)
    Q_PROPERTY(QString playTime MEMBER playTime)
    Q_PROPERTY(QString endTime MEMBER endTime)
    Q_PROPERTY(QString imgUrl MEMBER imgUrl)
    Q_PROPERTY(QString headImg MEMBER headImg)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString ownCode MEMBER ownCode)
    Q_PROPERTY(QString tcode MEMBER tcode)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString nickName1 MEMBER nickName1)
    Q_PROPERTY(qint64 userb MEMBER userb)

public:
    qint64 orderChildId = 0;
    QString orderNo;
    double money = 0;  // yuan
    qint64 state = 0;  // 0 not yet paid, 1 paid (awaiting the payee), 2 completed
    QString startTime; // shown as it comes
    QString matchTime; // "yyyy-MM-dd HH:mm:ss": the payer's 24 hours start here
    QString playTime;  // the payment (proof upload): the payee's 24 hours start here
    QString endTime;   // the confirmation of receipt
    QString imgUrl;    // the proof photo under the server's root
    QString headImg;   // the payer's avatar under the server's root
    QString nickName;  // the payer
    QString ownCode;   // the payer's member number
    QString tcode;     // the payer's phone number
    QString code;      // carried, not shown
    QString nickName1; // carried, not shown
    qint64 userb = 0;  // carried, not shown
};

Q_DECLARE_METATYPE(VLMAXPayInfo)
