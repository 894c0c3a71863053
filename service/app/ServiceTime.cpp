/*
 * Turns epoch seconds into local "yyyy-MM-dd HH:mm:ss" text, and finds the epoch second of local
 * midnight on the current month's first day.
 */
#include "ServiceTime.h"

QString ServiceTime::text(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 ServiceTime::monthStart(const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)).toSecsSinceEpoch();
}
