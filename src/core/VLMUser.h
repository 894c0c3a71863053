#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The member session: one record, filled from the login reply by field name
// (QXJsonRecord) and kept in the member archive (VLMUserManager).
//
// The property order is the order in which the archive writes the fields.
// Texts: an empty QString (null or "") is nothing. userId and inviteMan are member ids:
// an invalid QVariant is nothing, otherwise an exact qint64 (QXJsonRecord refuses any
// other value when it fills the record, and the archive neither writes nor reads one).
class VLMUser
{
    Q_GADGET
    // The inviter's member id, held to the same rule as userId.
    Q_CLASSINFO("QXJsonRecordIds", "inviteMan")
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString pwd MEMBER pwd)
    Q_PROPERTY(QString headImg MEMBER headImg)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString alipayName MEMBER alipayName)
    Q_PROPERTY(QVariant userId MEMBER userId)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString realName MEMBER realName)
    Q_PROPERTY(QString bankName MEMBER bankName)
    Q_PROPERTY(QString bankBranch MEMBER bankBranch)
    Q_PROPERTY(QString bankCode MEMBER bankCode)
    Q_PROPERTY(QString bankNumber MEMBER bankNumber)
    Q_PROPERTY(QString alipayNumber MEMBER alipayNumber)
    Q_PROPERTY(QString wxnumber MEMBER wxnumber)
    Q_PROPERTY(QString inviteCode MEMBER inviteCode)
    Q_PROPERTY(QString ownCode MEMBER ownCode)
    Q_PROPERTY(QVariant inviteMan MEMBER inviteMan)
    Q_PROPERTY(QString payPwd MEMBER payPwd)
    Q_PROPERTY(QString lastTime MEMBER lastTime)
    Q_PROPERTY(QString regTime MEMBER regTime)
    Q_PROPERTY(qint64 type1 MEMBER type1)
    Q_PROPERTY(qint64 type MEMBER type)
    Q_PROPERTY(qint64 state MEMBER state)
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString yzCode MEMBER yzCode)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool isSetPwd MEMBER isSetPwd)

public:
    QString code;
    QString pwd;
    QString headImg;
    QString nickName;
    QString alipayName;
    QVariant userId;
    QString email;
    QString realName;
    QString bankName;
    QString bankBranch;
    QString bankCode;
    QString bankNumber;
    QString alipayNumber;
    QString wxnumber;
    QString inviteCode;
    QString ownCode;
    QVariant inviteMan;
    QString payPwd;
    QString lastTime;
    QString regTime;
    qint64 type1 = 0;
    qint64 type = 0;
    qint64 state = 0;
    QString token;
    QString yzCode;
    QString status;
    bool isSetPwd = false;

    // The keyed archive of a record (rootless when there is none). pwd and payPwd
    // hold password digests that the service takes as the password itself and
    // nothing reads back, so they are never written: their keys hold $null.
    // Empty for a record whose id is not an exact integer.
    static QByteArray archivedData(const std::optional<VLMUser> &user);
    // The record of an archive; nothing for an archive of nothing and for any file
    // that is not a complete VLMUser archive (wrong type, missing field, damage).
    static std::optional<VLMUser> unarchive(const QByteArray &data);

    bool operator==(const VLMUser &other) const = default;
};

Q_DECLARE_METATYPE(VLMUser)
