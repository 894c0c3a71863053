#include "ConnectionWatch.h"

#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
thread_local int t_accepted = -1;

struct Current
{
    ConnectionWatch *watch = nullptr;
    void *connection = nullptr;
};
thread_local Current t_current;
} // namespace

// The socket of the connection just accepted, for watch() on the same thread.
// Defined here, the program's accept() is the one the HTTP library calls.
extern "C" int accept(int listening, struct sockaddr *address, socklen_t *length)
{
    const int socket = ::accept4(listening, address, length, 0);
    t_accepted = socket;
    return socket;
}

ConnectionWatch::ConnectionWatch(std::chrono::milliseconds headers, std::chrono::milliseconds arrival)
    : m_headers(std::min(headers, arrival))
    , m_arrival(arrival)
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
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->waitingSince = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.emplace(connection.get(), connection);
    }
    return [this, connection, task = std::move(task)] {
        t_current = {this, connection.get()};
        task();
        t_current = {};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.erase(connection.get());
        }
        ::close(connection->socket);
    };
}

void ConnectionWatch::requestArrived()
{
    if (!t_current.watch)
        return;
    std::lock_guard<std::mutex> lock(t_current.watch->m_mutex);
    static_cast<Connection *>(t_current.connection)->waiting = false;
}

void ConnectionWatch::replySent()
{
    if (!t_current.watch)
        return;
    auto *connection = static_cast<Connection *>(t_current.connection);
    const unsigned long long received = bytesReceived(connection->socket);
    std::lock_guard<std::mutex> lock(t_current.watch->m_mutex);
    connection->waiting = true;
    connection->keptAlive = true;
    connection->started = false;
    connection->receivedBefore = received;
    connection->waitingSince = std::chrono::steady_clock::now();
}

unsigned long long ConnectionWatch::bytesReceived(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received)))
        return 0;
    return info.tcpi_bytes_received;
}

void ConnectionWatch::check()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto interval =
        std::max(std::chrono::milliseconds(10), std::min(m_headers / 4, std::chrono::milliseconds(250)));
    while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
        const auto now = std::chrono::steady_clock::now();
        for (auto &entry : m_connections) {
            Connection &connection = *entry.second;
            if (!connection.waiting)
                continue;
            bool over = now - connection.waitingSince > m_arrival;
            if (!over) {
                const unsigned long long received = bytesReceived(connection.socket) - connection.receivedBefore;
                // A kept-alive connection's next request starts with its first byte.
                if (connection.keptAlive && !connection.started && received > 0) {
                    connection.started = true;
                    connection.startedAt = now;
                }
                const auto start = connection.keptAlive ? connection.startedAt : connection.waitingSince;
                over = (!connection.keptAlive || connection.started) && now - start > m_headers
                       && received < HeaderBytes;
            }
            if (over) {
                // Ends the library's wait on the socket; it then closes its own descriptor.
                ::shutdown(connection.socket, SHUT_RDWR);
                connection.waiting = false;
            }
        }
    }
}
