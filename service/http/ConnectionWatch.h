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
// Headers get the shorter `headers`: that long after a new connection was
// accepted (a client opens one to send a request), or after a kept-alive one
// began its next request, it must have sent more than any request's headers,
// or it is shut down too. Only a body, which
// comes after them, may take longer; a kept-alive connection that has sent
// nothing since its last reply is idle, which the library's keep-alive bounds.
// What has arrived is the kernel's count of the connection's bytes, TLS
// records included.
//
// The library hands a new connection's socket to its task without telling
// anyone, so the service learns it by wrapping accept() (see the .cpp).
class ConnectionWatch
{
public:
    ConnectionWatch(std::chrono::milliseconds headers, std::chrono::milliseconds arrival);

    // More than the headers of any request the service takes, with their TLS records.
    static constexpr unsigned long long HeaderBytes = 16 * 1024;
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
        unsigned long long receivedBefore = 0; // bytes the connection had sent when it became ready
        bool waiting = true;
        bool keptAlive = false; // has had a reply
        bool started = false;   // a kept-alive connection has begun its next request
        std::chrono::steady_clock::time_point startedAt;
    };

    static unsigned long long bytesReceived(int socket);

    void check();

    const std::chrono::milliseconds m_headers;
    const std::chrono::milliseconds m_arrival;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Connection *, std::shared_ptr<Connection>> m_connections;
    bool m_stopping = false;
    std::thread m_thread;
};
