// WebSocketChannel on QWebSocket.
#include "WebSocketChannel.h"

#include <QWebSocket>

namespace {

class QtWebSocketChannel : public WebSocketChannel
{
public:
    explicit QtWebSocketChannel(QObject *parent)
        : WebSocketChannel(parent)
        , m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
    {
        // Events go through fire, which calls a copy, so a handler may clear the events while it
        // runs.
        connect(m_socket, &QWebSocket::connected, this, [this] { fire(m_events.connected); });
        connect(m_socket, &QWebSocket::pong, this, [this] { fire(m_events.pong); });
        // Unconnected covers a refused or failed attempt (no "disconnected" then) and a drop.
        connect(m_socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
            // m_opened makes disconnected fire once per open and never for a socket that was not
            // opened; exchange reads and clears the flag in one step.
            if (state == QAbstractSocket::UnconnectedState && std::exchange(m_opened, false))
                fire(m_events.disconnected);
        });
        connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            // A copy: the handler may clear the events or delete the channel's owner.
            if (const auto received = m_events.textMessageReceived)
                received(text);
        });
    }

    void setEvents(Events events) override { m_events = std::move(events); }
    void clearEvents() override { m_events = {}; }
    // One limit serves both a single frame and a whole message.
    void setMaxIncomingSize(qint64 bytes) override
    {
        m_socket->setMaxAllowedIncomingFrameSize(bytes);
        m_socket->setMaxAllowedIncomingMessageSize(bytes);
    }
    void open(const QUrl &url) override
    {
        // Set before opening so that a failure during the attempt still reports disconnected.
        m_opened = true;
        m_socket->open(url);
    }
    void sendTextMessage(const QString &text) override { m_socket->sendTextMessage(text); }
    void ping() override { m_socket->ping(); }
    void abort() override { m_socket->abort(); }

private:
    static void fire(const std::function<void()> &event)
    {
        if (const std::function<void()> copy = event)
            copy();
    }

    QWebSocket *m_socket;
    Events m_events;
    bool m_opened = false;
};

} // namespace

extern "C" Q_DECL_EXPORT WebSocketChannel *qx_network_websocket_channel(QObject *parent)
{
    return new QtWebSocketChannel(parent);
}
