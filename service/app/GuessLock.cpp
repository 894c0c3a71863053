/*
 * Limits wrong guesses per key, kept in a table named at construction with failures, window_start
 * and locked_until columns. admit hands out a Try only while the key's failures inside the window
 * plus the tries still comparing stay under the maximum. Otherwise it waits up to kLongestWait for
 * earlier tries to settle. The caller then calls right or wrong on the Try, and a Try dropped
 * without either only gives back its place. Keys are spread over shards, each holding a mutex, the
 * in-flight counts and a condition variable that settle signals.
 */
#include "GuessLock.h"

#include "ServiceSettings.h"
#include "Sql.h"

#include <chrono>
#include <utility>

namespace {
// A try that waits longer than this for the tries ahead of it is refused.
constexpr std::chrono::seconds kLongestWait{10};
} // namespace

GuessLock::GuessLock(const char *table, const char *keyColumn, const QString &maxSetting, const QString &windowSetting)
    : m_table(QString::fromLatin1(table))
    , m_key(QString::fromLatin1(keyColumn))
    , m_maxSetting(maxSetting)
    , m_windowSetting(windowSetting)
{
}

GuessLock::Shard &GuessLock::shardOf(const QString &name)
{
    // qHash modulo the shard count picks the shard, so one key always meets the same mutex and
    // counts.
    return m_shards[qHash(name) % m_shards.size()];
}

GuessLock::Try GuessLock::admit(ServiceDatabase &database, const QVariant &key, qint64 now)
{
    const QString name = key.toString();
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    QSqlDatabase db = database.connection();
    // Both limits are read once, before the mutex is taken, and hold for every pass of the loop
    // below.
    const qint64 window = ServiceSettings::value(db, m_windowSetting);
    const qint64 maxFailures = ServiceSettings::value(db, m_maxSetting);
    Shard &shard = shardOf(name);
    std::unique_lock lock(shard.mutex);
    for (;;) {
        // Every count of this key is written under this mutex, so what is
        // read here stays true until the mutex is let go.
        QSqlQuery row = Sql::exec(
            db, QStringLiteral("SELECT failures, window_start, locked_until FROM %1 WHERE %2 = ?").arg(m_table, m_key),
            {key});
        const bool known = row.next();
        // Failures from a window that has run out count as zero: with window 600 and window_start
        // 1000, at now 1700 this gives 0.
        const qint64 failures = known && now - row.value(1).toLongLong() < window ? row.value(0).toLongLong() : 0;
        const qint64 lockedUntil = known ? row.value(2).toLongLong() : 0;
        row.finish();
        // A running lock refuses at once with the seconds left; a Try built without a GuessLock
        // settles nothing.
        if (lockedUntil > now)
            return Try(nullptr, nullptr, key, now, lockedUntil - now);
        // Tries still comparing count as if they had failed, so with a maximum of 5, three stored
        // failures and two in flight, a further try waits.
        if (failures + shard.comparing.value(name) < maxFailures) {
            ++shard.comparing[name];
            return Try(this, &database, key, now, 0);
        }
        // wait_until lets go of the mutex while waiting, and the loop rereads the row on waking
        // because a settled try may have cleared or raised the count. A timeout refuses with no
        // lock time.
        if (shard.settled.wait_until(lock, deadline) == std::cv_status::timeout)
            return Try(nullptr, nullptr, key, now, 0);
    }
}

qint64 GuessLock::settle(ServiceDatabase &database, const QVariant &key, int outcome, qint64 now)
{
    const QString name = key.toString();
    Shard &shard = shardOf(name);
    std::lock_guard lock(shard.mutex);
    // Each settle gives back the place taken in admit, and the entry goes once no try for that
    // name is left.
    if (--shard.comparing[name] <= 0)
        shard.comparing.remove(name);
    qint64 lockSeconds = 0;
    // Whatever happens below, the tries waiting look again.
    struct Wake
    {
        std::condition_variable &settled;
        ~Wake() { settled.notify_all(); }
    } wake{shard.settled};
    // Outcome 0 is a right guess and 1 a wrong one; any other value changes no table.
    if (outcome == 0) {
        QSqlDatabase db = database.connection();
        // The row is looked up first, so a right guess for a key with no history opens no write.
        if (Sql::value(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_table, m_key), {key}).isValid()) {
            database.write([&](QSqlDatabase &conn) {
                Sql::exec(conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_key), {key});
                return true;
            });
        }
    } else if (outcome == 1) {
        database.write([&](QSqlDatabase &db) {
            const qint64 window = ServiceSettings::value(db, m_windowSetting);
            const qint64 maxFailures = ServiceSettings::value(db, m_maxSetting);
            // Windows that have run out, for any key, so guesses at many
            // keys leave no lasting rows.
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE window_start <= ? AND locked_until <= ?").arg(m_table),
                      {now - window, now});
            QSqlQuery row = Sql::exec(
                db,
                QStringLiteral("SELECT failures, window_start, locked_until FROM %1 WHERE %2 = ?").arg(m_table, m_key),
                {key});
            const bool known = row.next();
            qint64 failures = known ? row.value(0).toLongLong() : 0;
            // A key with no row starts its window now, with no failures and no lock.
            qint64 windowStart = known ? row.value(1).toLongLong() : now;
            qint64 until = known ? row.value(2).toLongLong() : 0;
            row.finish();
            // A run-out window restarts the count: a window of 600 begun at 1000 restarts at 1600.
            if (now - windowStart >= window) {
                failures = 0;
                windowStart = now;
            }
            ++failures;
            // Reaching the maximum returns the lock's length. Setting window_start to the lock's
            // end means the key gets a full fresh window once unlocked.
            if (failures >= maxFailures) {
                // Locked for the window; the count starts afresh when it ends.
                until = now + window;
                lockSeconds = window;
                failures = 0;
                windowStart = until;
            }
            // A lock already set stays as it is.
            Sql::exec(db,
                      QStringLiteral("INSERT OR REPLACE INTO %1 (%2, failures, window_start, locked_until) "
                                     "VALUES (?, ?, ?, ?)")
                          .arg(m_table, m_key),
                      {key, failures, windowStart, until});
            return true;
        });
    }
    return lockSeconds;
}

GuessLock::Try::Try(GuessLock *lock, ServiceDatabase *database, const QVariant &key, qint64 now, qint64 lockedFor)
    : m_lock(lock)
    , m_database(database)
    , m_key(key)
    , m_now(now)
    , m_lockedFor(lockedFor)
{
}

// The moved-from Try loses its GuessLock pointer, so only one of the two settles.
GuessLock::Try::Try(Try &&other) noexcept
    : m_lock(std::exchange(other.m_lock, nullptr))
    , m_database(other.m_database)
    , m_key(std::move(other.m_key))
    , m_now(other.m_now)
    , m_lockedFor(other.m_lockedFor)
{
}

GuessLock::Try::~Try()
{
    // Only a Try that admit let through and that neither right nor wrong has settled still holds
    // m_lock.
    if (m_lock) {
        try {
            m_lock->settle(*m_database, m_key, -1, m_now);
        } catch (...) {
            // Settling a dropped try touches no table; nothing to undo.
        }
    }
}

void GuessLock::Try::right()
{
    // exchange clears m_lock first, so a second call or the destructor settles nothing more.
    if (GuessLock *lock = std::exchange(m_lock, nullptr))
        lock->settle(*m_database, m_key, 0, m_now);
}

qint64 GuessLock::Try::wrong()
{
    if (GuessLock *lock = std::exchange(m_lock, nullptr))
        return lock->settle(*m_database, m_key, 1, m_now);
    return 0;
}

QString GuessLock::minutesText(const QString &lead, qint64 seconds)
{
    // Seconds round up to whole minutes, at least one: 61 gives 2 and 0 gives 1.
    return QStringLiteral("%1，请%2分钟后再试").arg(lead).arg(qMax<qint64>(1, (seconds + 59) / 60));
}
