#include "ThreadPool.h"

#include <thread>

ThreadPool::ThreadPool(size_t minThreads, size_t maxThreads, std::chrono::milliseconds idleEnd)
    : m_minThreads(minThreads)
    , m_maxThreads(std::max(minThreads, maxThreads))
    , m_idleEnd(idleEnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_minThreads; ++i)
        startThread();
}

ThreadPool::~ThreadPool()
{
    shutdown();
}

void ThreadPool::startThread()
{
    ++m_threads;
    // Detached: a thread may end on its own; shutdown() waits for the count.
    std::thread([this] { work(); }).detach();
}

void ThreadPool::enqueue(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shutdown)
        return;
    m_queue.push_back(std::move(task));
    if (m_queue.size() > m_idle && m_threads < m_maxThreads)
        startThread();
    m_wake.notify_one();
}

void ThreadPool::shutdown()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_shutdown = true;
    m_wake.notify_all();
    m_ended.wait(lock, [this] { return m_threads == 0; });
}

size_t ThreadPool::threadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
}

size_t ThreadPool::waitingForThreads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() > m_idle && m_threads >= m_maxThreads ? m_queue.size() - m_idle : 0;
}

void ThreadPool::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        const bool woken = m_wake.wait_for(lock, m_idleEnd, [this] { return m_shutdown || !m_queue.empty(); });
        --m_idle;
        if (m_queue.empty() && (m_shutdown || (!woken && m_threads > m_minThreads)))
            break;
        if (m_queue.empty())
            continue;
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task();
        task = nullptr; // before taking the lock: its captures may do work when destroyed
        lock.lock();
    }
    --m_threads;
    // Notified under the lock, so shutdown() cannot return (and the pool be
    // destroyed) before this thread has let go of it.
    m_ended.notify_all();
}
