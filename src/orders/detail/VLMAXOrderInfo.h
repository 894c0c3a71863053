#pragma once

#include <QMetaType>
#include <QString>

// One child order of an order of the member: a match with one counterpart,
// with the counterpart's payment data and the member who invited them. Filled
// by field name from "result"."list" of the order detail (QXJsonRecord);
// absent texts stay null. With only `orderId` and `type` set it is the key
// that opens an order detail.
class VLMAXOrderInfo
{
    Q_GADGET
    Q_PROPERTY(qint64 orderId MEMBER orderId)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(qint64 orderState MEMBER orderState)
    Q_PROPERTY(qint64 childState MEMBER childState)
    Q_PROPERTY(qint64 orderChildId MEMBER orderChildId)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(double childMoney MEMBER childMoney)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString headImg MEMBER headImg)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString ownCode MEMBER ownCode)
    Q_PROPERTY(QString realName MEMBER realName)
    Q_PROPERTY(QString alipayName MEMBER alipayName)
    Q_PROPERTY(QString alipayNumber MEMBER alipayNumber)
    Q_PROPERTY(QString bankName MEMBER bankName)
    Q_PROPERTY(QString bankBranch MEMBER bankBranch)
    Q_PROPERTY(QString bankNumber MEMBER bankNumber)
    Q_PROPERTY(QString wxnumber MEMBER wxnumber)
    Q_PROPERTY(QString userparentcode MEMBER userparentcode)
    Q_PROPERTY(QString userparentnickame MEMBER userparentnickame)
    Q_PROPERTY(QString userparentowncode MEMBER userparentowncode)

public:
    qint64 orderId = 0;
    // In a key: the OrderListType of the order. In a child: 0 to 3, the side
    // of the payment (0 and 2 the member pays, 1 and 3 the member is paid).
    qint64 type = 0;
    qint64 orderState = 0; // the whole order: 1 in progress, 2 completed
    qint64 childState = 0; // 0 unpaid, 1 paid, 2 completed, 3 under complaint, 5 invalid
    qint64 orderChildId = 0;
    double money = 0;      // the whole order, yuan
    double childMoney = 0; // this child, yuan
    QString orderNo;
    // The counterpart.
    QString code; // phone number
    QString headImg;
    QString nickName;
    QString ownCode; // member number
    QString realName;
    QString alipayName;
    QString alipayNumber;
    QString bankName;
    QString bankBranch;
    QString bankNumber;
    QString wxnumber;
    // The member who invited the counterpart.
    QString userparentcode;
    QString userparentnickame;
    QString userparentowncode;

    // The key of an order detail.
    static VLMAXOrderInfo key(qint64 orderId, qint64 type)
    {
        VLMAXOrderInfo info;
        info.orderId = orderId;
        info.type = type;
        return info;
    }
};

Q_DECLARE_METATYPE(VLMAXOrderInfo)
