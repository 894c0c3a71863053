/*
 * Keeps scripted test replies per path under one mutex. set() and take() manage a reply and its
 * remaining uses, while holdUntilReleased(), release() and clear() coordinate held replies through
 * one condition variable. A held wait ends when its path's release counter or the clear counter
 * moves past the value it saw on entry, so a release sent before the wait begins does not free it.
 */
#include "ReplyOverrides.h"

#include <chrono>

void ReplyOverrides::set(const QString &path, const Scripted &scripted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byPath.insert(path, scripted);
}

void ReplyOverrides::clear()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_byPath.clear();
        ++m_clears;
    }
    // Nothing stays held behind a test that has ended.
    m_released.notify_all();
}

std::optional<ReplyOverrides::Scripted> ReplyOverrides::take(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_byPath.find(path);
    if (it == m_byPath.end())
        return std::nullopt;
    Scripted scripted = it.value();
    // A remaining of -1 never reaches zero and stays until clear(). With remaining 2, the second
    // take erases the entry; the copy returned keeps the count from before the decrement.
    if (it->remaining > 0 && --it->remaining == 0)
        m_byPath.erase(it);
    return scripted;
}

void ReplyOverrides::holdUntilReleased(const QString &path)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 releases = m_releases.value(path);
    const quint64 clears = m_clears;
    ++m_held[path];
    // Waiting on a counter change makes a spurious wakeup re-check, and kMaxHoldMs bounds the wait
    // when nothing releases it.
    m_released.wait_for(lock, std::chrono::milliseconds(kMaxHoldMs),
                        [&] { return m_releases.value(path) != releases || m_clears != clears; });
    if (--m_held[path] == 0)
        m_held.remove(path);
}

int ReplyOverrides::release(const QString &path)
{
    int released = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts the waiters at the moment of release.
        released = m_held.value(path);
        ++m_releases[path];
    }
    m_released.notify_all();
    return released;
}

int ReplyOverrides::heldCount(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held.value(path);
}
