/*
 * Picks the next "QX" member number and creates a member's users row with an empty wallet row, all
 * inside the caller's transaction.
 */
#include "NewMember.h"

#include "Sql.h"

QString NewMember::nextOwnCode(QSqlDatabase &db)
{
    // Only codes of QX followed by a digit count. With none, MAX gives NULL, which reads as 0.
    const qint64 highest =
        Sql::value(db, QStringLiteral(
                           "SELECT MAX(CAST(SUBSTR(ownCode, 3) AS INTEGER)) FROM users WHERE ownCode GLOB 'QX[0-9]*'"))
            .toLongLong();
    // The floor of 100000 makes the first number QX100001; a highest of 100250 gives QX100251.
    return QStringLiteral("QX%1").arg(qMax<qint64>(highest, 100000) + 1);
}

qint64 NewMember::create(QSqlDatabase &db, const QString &code, const QString &storedPassword, const QString &ownCode,
                         qint64 at, qint64 inviteMan)
{
    // The inviter's member number goes with the invited member's record.
    const QVariant inviter = inviteMan > 0 ? QVariant(inviteMan) : QVariant();
    const QVariant inviteCode =
        inviteMan > 0 ? Sql::value(db, QStringLiteral("SELECT ownCode FROM users WHERE id = ?"), {inviteMan})
                      : QVariant();
    const qint64 id = Sql::insert(
        db,
        QStringLiteral("INSERT INTO users (code, password, ownCode, inviteMan, inviteCode, registered_at, state) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0)"),
        {code, storedPassword, ownCode, inviter, inviteCode, at});
    // The wallet row takes the table's defaults, 0 in each balance.
    Sql::exec(db, QStringLiteral("INSERT INTO wallets (user_id) VALUES (?)"), {id});
    return id;
}
