#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// One WebSocket connection as the network module keeps it (TLS verified with
// the process's default configuration). A QObject so that it can be given a
// parent and serve as the context of timers that end with it; its Qt objects
// are its children.
class WebSocketChannel : public QObject
{
public:
    struct Events
    {
        std::function<void()> connected;
        // The attempt failed or the connection ended, by either side or by
        // abort() (then before abort() returns). Comes once per open().
        std::function<void()> disconnected;
        std::function<void(const QString &text)> textMessageReceived;
        std::function<void()> pong;
    };

    // A channel from the network module, or null when the module cannot be
    // loaded (the reason is in NetworkModule::module().errorString()).
    static WebSocketChannel *create(QObject *parent);

    using QObject::QObject;
    virtual void setEvents(Events events) = 0;
    // No more events from here on (aborting afterwards reports nothing).
    virtual void clearEvents() = 0;
    // The largest frame and message accepted; a larger one ends the connection.
    virtual void setMaxIncomingSize(qint64 bytes) = 0;
    virtual void open(const QUrl &url) = 0;
    virtual void sendTextMessage(const QString &text) = 0;
    virtual void ping() = 0;
    // Drops the connection at once, without a closing handshake.
    virtual void abort() = 0;
};

// The module's entry that makes a channel.
inline constexpr char kWebSocketChannelEntry[] = "qx_network_websocket_channel";
using WebSocketChannelFactory = WebSocketChannel *(*)(QObject *parent);
