#pragma once

#include "ServiceDatabase.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <condition_variable>
#include <mutex>

// The lock on guessing a secret (a login password per phone number, a
// second-level password per member): so many wrong tries within the window
// lock the secret for the same time. The count and the lock live in the
// database (`table`), each wrong try counted in one write transaction that
// reads the count it adds to.
//
// Tries that arrive together must not all be compared against a lock that
// none of them has counted yet. So a try is admitted only while the wrong
// tries counted so far and the tries being compared (kept here, in memory:
// none survive the process) stay below the limit; a try beyond that waits
// for one of them to end, and then sees the lock if they closed it. Forty
// wrong passwords sent at once compare five; the right one, sent with them or
// after them, is refused once the lock is set. Admission and settling of one
// key are serialised by a mutex, which the comparison itself does not hold.
class GuessLock
{
public:
    // `table` has the columns `keyColumn`, failures, window_start and
    // locked_until; both names are this program's own constants.
    GuessLock(const char *table, const char *keyColumn, const QString &maxSetting, const QString &windowSetting);

    // One try at a secret. When admitted, it is settled as right() or
    // wrong() once the secret was compared; a try dropped unsettled (an
    // error on the way) counts for nothing.
    class Try
    {
    public:
        Try(Try &&other) noexcept;
        Try &operator=(Try &&) = delete;
        ~Try();

        bool admitted() const { return m_lock != nullptr; }
        // Not admitted: how long the lock still holds (0: the secret was
        // too busy with tries to admit one more in time).
        qint64 lockedFor() const { return m_lockedFor; }

        // The count for the key ends.
        void right();
        // Counted; answers how long this try locked the secret (0: it did not).
        qint64 wrong();

    private:
        friend class GuessLock;
        Try(GuessLock *lock, ServiceDatabase *database, const QVariant &key, qint64 now, qint64 lockedFor);

        GuessLock *m_lock;
        ServiceDatabase *m_database;
        QVariant m_key;
        qint64 m_now;
        qint64 m_lockedFor;
    };

    Try admit(ServiceDatabase &database, const QVariant &key, qint64 now);

    // "…请N分钟后再试", at least one minute.
    static QString minutesText(const QString &lead, qint64 seconds);

private:
    // 0 right, 1 wrong, -1 dropped; the lock's seconds when a wrong try set it.
    qint64 settle(ServiceDatabase &database, const QVariant &key, int outcome, qint64 now);

    QString m_table;
    QString m_key;
    QString m_maxSetting;
    QString m_windowSetting;
    // Keys are spread over a few mutexes, so tries at different secrets
    // seldom wait for each other.
    struct Shard
    {
        std::mutex mutex;
        std::condition_variable settled;
        QHash<QString, int> comparing; // tries being compared, per key
    };
    Shard &shardOf(const QString &name);
    std::array<Shard, 64> m_shards;
};
