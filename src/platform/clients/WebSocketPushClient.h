#pragma once

#include "PushClient.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

class WebSocketChannel;

// The push client of this machine: one WebSocket channel to the local
// service's push channels (TLS verified with the default configuration, which
// holds the service's CA), kept open for the life of the program and opened
// again with a growing back-off whenever it drops. The tags and alias are
// bound again after every reconnect. A channel that died without a close
// (a pulled cable, a sleeping router) is noticed by a ping every
// PingIntervalMs that no pong answers within PongTimeoutMs, and opened again.
//
// A bind refused because the session it carries has ended (code 2), while
// that session is still the one the application gave, reports sessionEnded;
// the channel keeps its tags and the refused session is not offered again.
// The service closes a channel whose session ends with close code 4001: the
// client binds again with the session it holds by then, so that a login on
// this very device, whose reply may still be on its way, is not taken for
// the end of its session; only the refusal of that bind logs it out.
//
// A payload that arrives while the application is active reaches the
// application at once, marked as arrived while active. Otherwise it waits in
// deliveredNotifications(), as a banner would, and the application icon's badge
// takes the payload's "aps"/"badge"; openDeliveredNotification() is the member
// tapping it, which hands it over as opened from outside.
class WebSocketPushClient : public PushClient
{
    Q_OBJECT
public:
    // Makes the channel of each attempt; null is a machine without the network.
    using ChannelFactory = std::function<WebSocketChannel *(QObject *parent)>;

    // Channels from the network module.
    explicit WebSocketPushClient(const QUrl &url, QObject *parent = nullptr);
    WebSocketPushClient(const QUrl &url, ChannelFactory channelFactory, QObject *parent = nullptr);
    ~WebSocketPushClient() override;

    void registerForRemoteNotifications(int types) override;
    void setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
               bool production) override;
    void registerDeviceToken(const QByteArray &token) override;
    void setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback) override;
    void handleRemoteNotification(const QVariantMap &payload) override;
    void setAliasCredential(const QString &credential) override;

    QUrl url() const { return m_url; }
    bool isConnected() const;
    // The alias the service accepted last (empty: none or refused).
    QString boundAlias() const { return m_boundAlias; }
    QList<QVariantMap> deliveredNotifications() const { return m_delivered; }
    // The member taps the delivered notification at `index` (the newest when -1).
    bool openDeliveredNotification(int index = -1);
    // When the service sent the last payload (microseconds since 1970, its clock).
    qint64 lastSentAtMicros() const { return m_lastSentAt; }

    // Waits before the reconnect after `failures` failed attempts in a row.
    static int backoffMs(int failures);

    static constexpr int PingIntervalMs = 30000;
    static constexpr int PongTimeoutMs = 10000;
    static constexpr int BindSessionEnded = 2;

signals:
    void connectedChanged(bool connected);
    void aliasBound(int code, const QString &alias);
    // A payload arrived while the application was not active.
    void notificationDelivered(const QVariantMap &payload);

private:
    void open();
    void scheduleReconnect();
    void sendBind();
    void received(const QString &text);
    void schedulePing(WebSocketChannel *socket);

    QUrl m_url;
    ChannelFactory m_channelFactory;
    QPointer<WebSocketChannel> m_socket;
    bool m_connected = false;
    bool m_wanted = false; // registered: the channel should stay open
    int m_failures = 0;
    quint64 m_generation = 0;
    QSet<QString> m_tags;
    QString m_alias;
    QString m_credential;
    bool m_bindWanted = false;
    // The credential of each bind sent on this channel and not yet answered, in order.
    QList<QString> m_bindCredentials;
    // The channel dropped after it was bound: the next bind restores it.
    bool m_restoring = false;
    bool m_wasBound = false;
    quint64 m_awaitedPong = 0;
    quint64 m_pingSerial = 0;
    QList<TagsAliasCallback> m_pendingCallbacks;
    QString m_boundAlias;
    QList<QVariantMap> m_delivered;
    qint64 m_lastSentAt = 0;
    int m_handled = 0;
};
