#pragma once

#include <QMetaType>
#include <QString>

// One activation code of the stock screen. Filled by field name (QXJsonRecord).
class VLMActivityCode
{
    Q_GADGET
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(QString createTime MEMBER createTime)
    Q_PROPERTY(QString useTime MEMBER useTime)
    Q_PROPERTY(qint64 state MEMBER state)

public:
    QString number;
    QString createTime; // "yyyy-MM-dd HH:mm:ss"
    QString useTime;    // "yyyy-MM-dd HH:mm:ss", once used
    qint64 state = 0;   // ActivationCodeState
};

Q_DECLARE_METATYPE(VLMActivityCode)
