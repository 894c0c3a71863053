#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// Bounds the time a request may take to arrive. The HTTP library limits each
// read of a connection, not a whole request, so a client that sends a byte now
// and then can keep a connection (and its thread) forever. The watch gives
// every connection `arrival` from the moment it is ready for a request (just
// accepted, or its last reply sent) until that request has been read; a
// connection that runs over is shut down. Time spent in a handler does not count.
//
// The library hands a new connection's socket to its task without telling
// anyone, so the service learns it by wrapping accept() (see the .cpp).
class ConnectionWatch
{
public:
    explicit ConnectionWatch(std::chrono::milliseconds arrival);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // On the accepting thread, right after accept(): the task that serves the
    // connection just accepted, watched while it runs.
    std::function<void()> watch(std::function<void()> task);

    // On the connection's own thread: a request has been read whole, or its
    // reply has been sent and the connection waits for the next one.
    static void requestArrived();
    static void replySent();

private:
    struct Connection
    {
        int socket = -1; // a duplicate, so the number cannot be reused while watched
        std::chrono::steady_clock::time_point waitingSince;
        bool waiting = true;
    };

    void check();

    const std::chrono::milliseconds m_arrival;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Connection *, std::shared_ptr<Connection>> m_connections;
    bool m_stopping = false;
    std::thread m_thread;
};
