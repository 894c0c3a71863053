#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

// Bounds what a connection may cost before the service has checked anything.
// The HTTP library limits each read of a connection, not a whole request, and
// reads headers and bodies of any size before a handler runs; so the watch
// follows each connection through its requests and counts every byte the
// library reads from it (its reads of the socket go through this file, see
// the .cpp):
//
// - a request's headers must arrive within `headers` of its first byte (a
//   new connection: of a thread taking it, the TLS handshake included) and
//   in at most HeaderBytes;
// - the whole request, its body included, within `arrival` of its first
//   byte, and its body in at most BodyBytes;
// - a kept-alive connection that has begun no new request is closed after
//   `idle`;
// - a refused request ends its connection once its reply is sent; when it was
//   refused before its body was read (refusedBeforeBody), what the client
//   still sends of it is read and dropped first, for at most `arrival`, so
//   that the client reads the reply rather than a reset.
//
// A connection that runs over is shut down. Time in a handler does not count.
// Every open connection holds a thread; when new ones find none free (see
// relieve), connections that have waited longest for a request give up their
// threads: idle ones first, then those whose request began earliest.
class ConnectionWatch
{
public:
    struct Bounds
    {
        std::chrono::milliseconds headers{1500};
        std::chrono::milliseconds arrival{10000};
        std::chrono::milliseconds idle{2000};
    };

    // More than the headers of any request the service takes, with the TLS
    // handshake and the record that may carry the start of the body.
    static constexpr size_t HeaderBytes = 64 * 1024;
    // A body larger than the service takes (BodyLimit), with its TLS records
    // or chunk sizes.
    static constexpr size_t BodyLimit = 8 * 1024 * 1024;
    static constexpr size_t BodyBytes = BodyLimit + BodyLimit / 8;
    // A request that has waited this long for its bytes may lose its thread
    // to a new connection; younger ones are still arriving at a client's pace.
    static constexpr std::chrono::milliseconds EvictableAfter{250};

    explicit ConnectionWatch(const Bounds &bounds);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // On the accepting thread, right after accept(): the task that serves the
    // connection just accepted, watched while it runs.
    std::function<void()> watch(std::function<void()> task);

    // How many connections wait for a thread now (set by the thread pool, which
    // clears it before it goes).
    void setWaitingForThreads(std::function<size_t()> waiting);
    // While connections wait for a thread, shuts down as many of those that
    // wait for a request, longest first, as are not already closing. Called
    // when a connection is queued, and again at every check.
    void relieve();

    // On the connection's own thread. The headers of a request have been read;
    // a body follows when `body`.
    static void headersRead(bool body);
    // The whole request has been read: its handler runs.
    static void requestArrived();
    // The request is refused before its body was read: its connection ends
    // after the reply, once what the client still sends of it is dropped.
    static void refusedBeforeBody();
    // Its reply has been sent; `refused` (an error status) ends the connection too.
    static void replySent(bool refused);

    // The library's read of `fd` returned `got`: counts it against the bounds
    // of the connection served on this thread, if `fd` is its socket; returns
    // what the library sees (0, the end of the connection, once over a bound).
    static ssize_t counted(int fd, ssize_t got);

private:
    enum class Phase {
        Headers,  // a request has begun (or the connection is new); its headers are on the way
        Body,     // its headers are read; its body is on the way
        Working,  // read whole; the handler runs or the reply is being sent
        Idle,     // kept alive, no new request begun
        Draining, // refused: the rest of the request is read and dropped, then the connection ends
        Closed,   // shut down
    };
    struct Connection
    {
        int socket = -1;  // a duplicate, so the number cannot be reused while watched
        int library = -1; // the library's own descriptor, which its reads name
        Phase phase = Phase::Headers;
        std::chrono::steady_clock::time_point since; // of the request, or of the idle wait
        size_t bytes = 0;                            // read in this phase
        bool drainAfterReply = false;
    };

    void check();
    // Runs `change` on the connection served on this thread, under its
    // watch's lock; nothing when the thread serves none or it is closed.
    template <typename Change>
    static void changeCurrent(Change &&change);
    // Shuts the connection down (under the lock).
    static void shut(Connection &connection);
    ssize_t count(Connection &connection, ssize_t got);
    void relieveLocked();

    const Bounds m_bounds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Connections that a thread serves now.
    std::map<Connection *, std::shared_ptr<Connection>> m_connections;
    std::function<size_t()> m_waitingForThreads;
    bool m_stopping = false;
    std::thread m_thread;
};
