#include "GuessLock.h"

#include "ServiceSettings.h"
#include "Sql.h"

GuessLock::GuessLock(const char *table, const char *keyColumn, const QString &maxSetting,
                     const QString &windowSetting)
    : m_table(QString::fromLatin1(table))
    , m_key(QString::fromLatin1(keyColumn))
    , m_maxSetting(maxSetting)
    , m_windowSetting(windowSetting)
{
}

GuessLock::Admission GuessLock::admit(ServiceDatabase &database, const QVariant &key, qint64 now) const
{
    Admission admission;
    database.write([&](QSqlDatabase &db) {
        const qint64 window = ServiceSettings::value(db, m_windowSetting);
        const qint64 maxFailures = ServiceSettings::value(db, m_maxSetting);
        QSqlQuery row = Sql::exec(
            db, QStringLiteral("SELECT failures, window_start, locked_until FROM %1 WHERE %2 = ?").arg(m_table, m_key),
            {key});
        const bool known = row.next();
        qint64 failures = known ? row.value(0).toLongLong() : 0;
        qint64 windowStart = known ? row.value(1).toLongLong() : now;
        const qint64 lockedUntil = known ? row.value(2).toLongLong() : 0;
        row.finish();
        if (lockedUntil > now) {
            admission.lockedFor = lockedUntil - now;
            return false;
        }
        if (!known) {
            // Windows that have run out, for any key, so guesses at many
            // keys leave no lasting rows.
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE window_start <= ? AND locked_until <= ?").arg(m_table),
                      {now - window, now});
        }
        if (now - windowStart >= window) {
            failures = 0;
            windowStart = now;
        }
        ++failures;
        qint64 until = 0;
        if (failures >= maxFailures) {
            // Locked for the window; the count starts afresh when it ends.
            until = now + window;
            admission.lockedFor = window;
            failures = 0;
            windowStart = until;
        }
        Sql::exec(db,
                  QStringLiteral("INSERT OR REPLACE INTO %1 (%2, failures, window_start, locked_until) "
                                 "VALUES (?, ?, ?, ?)")
                      .arg(m_table, m_key),
                  {key, failures, windowStart, until});
        admission.admitted = true;
        return true;
    });
    return admission;
}

void GuessLock::forget(QSqlDatabase &db, const QVariant &key) const
{
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_key), {key});
}

QString GuessLock::minutesText(const QString &lead, qint64 seconds)
{
    return QStringLiteral("%1，请%2分钟后再试").arg(lead).arg(qMax<qint64>(1, (seconds + 59) / 60));
}
