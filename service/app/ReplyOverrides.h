#pragma once

#include "ServiceReply.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>

// Scripted replies for tests: a path answers a given reply (any HTTP status,
// any body, after an optional delay, or held until the test releases it)
// instead of its handler, for a number of requests or until cleared. Only the
// loopback control of a service started with a control token can set them.
class ReplyOverrides
{
public:
    struct Scripted
    {
        ServiceReply reply;
        int delayMs = 0;
        int remaining = -1; // requests left; -1: until cleared
        bool held = false;  // answered only once released (or after kMaxHoldMs)
    };

    static constexpr int kMaxHoldMs = 30000;

    void set(const QString &path, const Scripted &scripted);
    void clear();
    // The scripted reply for the path, counting one use; nothing when none is set.
    std::optional<Scripted> take(const QString &path);

    // A held reply's wait, until release() of its path, clear() or kMaxHoldMs.
    void holdUntilReleased(const QString &path);
    // Lets every reply held for the path go; answers how many went.
    int release(const QString &path);
    // How many replies wait for the path now.
    int heldCount(const QString &path);

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    QHash<QString, Scripted> m_byPath;
    QHash<QString, int> m_held;
    QHash<QString, quint64> m_releases;
    quint64 m_clears = 0;
};
