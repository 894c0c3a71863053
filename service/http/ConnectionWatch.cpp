#include "ConnectionWatch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
thread_local int t_accepted = -1;

struct Current
{
    ConnectionWatch *watch = nullptr;
    void *connection = nullptr;
    int library = -1;
};
thread_local Current t_current;

ssize_t rawRead(int fd, void *buffer, size_t size)
{
    return ssize_t(::syscall(SYS_read, fd, buffer, size));
}
} // namespace

// The socket of the connection just accepted, for watch() on the same thread.
// Defined here, the program's accept() is the one the HTTP library calls.
extern "C" int accept(int listening, struct sockaddr *address, socklen_t *length)
{
    const int socket = ::accept4(listening, address, length, 0);
    t_accepted = socket;
    return socket;
}

// The HTTP library reads a plain connection with recv(), and OpenSSL a TLS
// one with read(); defined here, these are the ones they call. On any other
// thread, or any other descriptor, they are the system's calls and nothing more.
extern "C" ssize_t recv(int fd, void *buffer, size_t size, int flags)
{
    const ssize_t got = ssize_t(::syscall(SYS_recvfrom, fd, buffer, size, flags, nullptr, nullptr));
    return (flags & MSG_PEEK) ? got : ConnectionWatch::counted(fd, got);
}

extern "C" ssize_t read(int fd, void *buffer, size_t size)
{
    return ConnectionWatch::counted(fd, rawRead(fd, buffer, size));
}

ConnectionWatch::ConnectionWatch(const Bounds &bounds)
    : m_bounds{std::min(bounds.headers, bounds.arrival), bounds.arrival, bounds.idle}
    , m_thread([this] { check(); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::function<void()> ConnectionWatch::watch(std::function<void()> task)
{
    const int accepted = t_accepted;
    t_accepted = -1;
    const int socket = accepted >= 0 ? ::fcntl(accepted, F_DUPFD_CLOEXEC, 0) : -1;
    if (socket < 0)
        return task;
    return [this, socket, accepted, task = std::move(task)] {
        // The clock starts when a thread takes the connection: one that waited
        // for a thread has lost no time of its own.
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connection->library = accepted;
        connection->since = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.emplace(connection.get(), connection);
        }
        t_current = {this, connection.get(), accepted};
        task();
        t_current = {};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.erase(connection.get());
        }
        ::close(socket);
    };
}

void ConnectionWatch::shut(Connection &connection)
{
    // Ends the library's wait on the socket; it then closes its own descriptor.
    ::shutdown(connection.socket, SHUT_RDWR);
    connection.phase = Phase::Closed;
}

void ConnectionWatch::setWaitingForThreads(std::function<size_t()> waiting)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waitingForThreads = std::move(waiting);
}

void ConnectionWatch::relieve()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    relieveLocked();
}

void ConnectionWatch::relieveLocked()
{
    size_t waiting = m_waitingForThreads ? m_waitingForThreads() : 0;
    if (waiting == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Idle ones first, then the longest waiting; at work, or too young, none.
    std::vector<std::pair<std::pair<int, std::chrono::steady_clock::time_point>, Connection *>> candidates;
    for (auto &entry : m_connections) {
        Connection *connection = entry.first;
        switch (connection->phase) {
        case Phase::Idle:
        case Phase::Draining: candidates.push_back({{0, connection->since}, connection}); break;
        case Phase::Headers:
        case Phase::Body:
            if (now - connection->since > EvictableAfter)
                candidates.push_back({{1, connection->since}, connection});
            break;
        case Phase::Closed:
            // Its thread comes free soon.
            waiting = waiting > 0 ? waiting - 1 : 0;
            break;
        case Phase::Working: break;
        }
    }
    const size_t count = std::min(waiting, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + ptrdiff_t(count), candidates.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i)
        shut(*candidates[i].second);
}

template <typename Change>
void ConnectionWatch::changeCurrent(Change &&change)
{
    if (!t_current.watch)
        return;
    std::lock_guard<std::mutex> lock(t_current.watch->m_mutex);
    auto *connection = static_cast<Connection *>(t_current.connection);
    if (connection->phase != Phase::Closed)
        change(*connection);
}

void ConnectionWatch::headersRead(bool body)
{
    changeCurrent([body](Connection &connection) {
        // Pipelined headers may have been read with the last request.
        if (connection.phase == Phase::Idle)
            connection.since = std::chrono::steady_clock::now();
        connection.phase = body ? Phase::Body : Phase::Working;
        connection.bytes = 0;
    });
}

void ConnectionWatch::requestArrived()
{
    changeCurrent([](Connection &connection) { connection.phase = Phase::Working; });
}

void ConnectionWatch::refusedBeforeBody()
{
    changeCurrent([](Connection &connection) { connection.drainAfterReply = true; });
}

void ConnectionWatch::replySent(bool refused)
{
    changeCurrent([refused](Connection &connection) {
        connection.since = std::chrono::steady_clock::now();
        connection.bytes = 0;
        if (connection.drainAfterReply) {
            // The library's next read drops the rest of the request (see
            // counted); the client, told the connection closes, ends it once
            // it has sent its request and read the reply.
            connection.phase = Phase::Draining;
        } else if (refused) {
            shut(connection);
        } else {
            connection.phase = Phase::Idle;
        }
    });
}

ssize_t ConnectionWatch::counted(int fd, ssize_t got)
{
    if (got <= 0 || !t_current.watch || fd != t_current.library)
        return got;
    return t_current.watch->count(*static_cast<Connection *>(t_current.connection), got);
}

ssize_t ConnectionWatch::count(Connection &connection, ssize_t got)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (connection.phase == Phase::Idle) {
        connection.phase = Phase::Headers;
        connection.since = std::chrono::steady_clock::now();
        connection.bytes = 0;
    }
    connection.bytes += size_t(got);
    switch (connection.phase) {
    case Phase::Headers:
        if (connection.bytes > HeaderBytes)
            shut(connection);
        break;
    case Phase::Body:
        if (connection.bytes > BodyBytes)
            shut(connection);
        break;
    case Phase::Draining: {
        lock.unlock();
        // Nothing is kept, so only time bounds it: the read blocks at most
        // until the watch shuts the connection at its bound.
        char sink[16 * 1024];
        while (rawRead(connection.library, sink, sizeof(sink)) > 0) {
        }
        lock.lock();
        shut(connection);
        break;
    }
    case Phase::Working:
    case Phase::Idle:
    case Phase::Closed: break;
    }
    return connection.phase == Phase::Closed ? 0 : got;
}

void ConnectionWatch::check()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto interval =
        std::max(std::chrono::milliseconds(10), std::min(m_bounds.headers / 4, std::chrono::milliseconds(250)));
    while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
        const auto now = std::chrono::steady_clock::now();
        for (auto &entry : m_connections) {
            Connection &connection = *entry.second;
            const auto waited = now - connection.since;
            bool over = false;
            switch (connection.phase) {
            case Phase::Headers: over = waited > m_bounds.headers; break;
            case Phase::Body:
            case Phase::Draining: over = waited > m_bounds.arrival; break;
            case Phase::Idle: over = waited > m_bounds.idle; break;
            case Phase::Working:
            case Phase::Closed: break;
            }
            if (over)
                shut(connection);
        }
        relieveLocked();
    }
}
