#pragma once

#include "ServiceDatabase.h"

#include <QString>
#include <QVariant>

// The lock on guessing a secret (a login password per phone number, a
// second-level password per member): so many wrong tries within the window
// lock the secret for the same time.
//
// A try is counted before its secret is compared, in the same write as the
// look at the lock: tries sent together are admitted one after the other, so
// no more are compared than the lock allows, and none sees the lock open once
// an earlier try has closed it. The right secret then takes its try back
// (forget()), which also lifts a lock that its own count had set.
class GuessLock
{
public:
    // `table` has the columns `keyColumn`, failures, window_start and
    // locked_until; both names are this program's own constants.
    GuessLock(const char *table, const char *keyColumn, const QString &maxSetting, const QString &windowSetting);

    struct Admission
    {
        bool admitted = false;
        // Not admitted: how long the lock still holds. Admitted: how long
        // this try's count locked the secret for (0 while it did not).
        qint64 lockedFor = 0;
    };

    // Counts a try at `key` unless the secret is locked.
    Admission admit(ServiceDatabase &database, const QVariant &key, qint64 now) const;
    // Inside a write: the count for `key` ends (the right secret was given).
    void forget(QSqlDatabase &db, const QVariant &key) const;

    // "…请N分钟后再试", at least one minute.
    static QString minutesText(const QString &lead, qint64 seconds);

private:
    QString m_table;
    QString m_key;
    QString m_maxSetting;
    QString m_windowSetting;
};
