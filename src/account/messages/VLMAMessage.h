#pragma once

#include <QMetaType>
#include <QString>

// One message of the member. Filled by field name from the service's JSON
// (QXJsonRecord); absent texts stay null and absent numbers 0.
class VLMAMessage
{
    Q_GADGET
    Q_PROPERTY(qint64 messageId MEMBER messageId)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(qint64 taskId MEMBER taskId)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString time MEMBER time)

public:
    qint64 messageId = 0; // the key of the delete request
    qint64 type = 0;      // MessageType: 0 system, 1 provide order, 2 get order, 3 wallet, 4 payment, 5 receipt
    qint64 taskId = 0;    // order id (1, 2), bill id (3), child-order id (4, 5)
    QString content;
    QString time; // "yyyy-MM-dd HH:mm:ss"
};

Q_DECLARE_METATYPE(VLMAMessage)
