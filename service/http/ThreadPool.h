#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The server's threads. The HTTP library serves a connection on one thread for
// as long as the connection stays open, kept alive between requests, so with a
// fixed number of threads a few open connections (idle, slow or busy) make
// every further one wait until one of them closes. This thread pool starts a thread
// whenever a connection finds none free, up to `maxThreads`, and a thread
// that stays unused for `idleEnd` ends, down to `minThreads`.
class ThreadPool : public httplib::TaskQueue
{
public:
    ThreadPool(size_t minThreads, size_t maxThreads, std::chrono::milliseconds idleEnd = std::chrono::seconds(30));
    ~ThreadPool() override;

    void enqueue(std::function<void()> task) override;
    // Runs the tasks already queued, then ends every thread.
    void shutdown() override;

    size_t threadCount() const;
    // Tasks that wait because every thread, up to `maxThreads`, is busy.
    size_t waitingForThreads() const;

private:
    void startThread();
    void work();

    const size_t m_minThreads;
    const size_t m_maxThreads;
    const std::chrono::milliseconds m_idleEnd;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_queue;
    size_t m_threads = 0;
    size_t m_idle = 0;
    bool m_shutdown = false;
};
