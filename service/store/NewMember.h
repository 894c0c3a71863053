#pragma once

#include <QSqlDatabase>
#include <QString>

// A member joining the platform: the member number the next one gets, and the
// member's rows. Called inside the caller's write transaction.
class NewMember
{
public:
    // "QX" and the number after the highest one given so far.
    static QString nextOwnCode(QSqlDatabase &db);
    // The member (without the first-login data, state 0) and an empty wallet;
    // `inviteMan` 0 for a member nobody invited. Answers the member's id.
    static qint64 create(QSqlDatabase &db, const QString &code, const QString &storedPassword, const QString &ownCode,
                         qint64 at, qint64 inviteMan = 0);
};
