#pragma once

#include "PushOutlet.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>

class QThread;
class QTimer;
class QWebSocket;
class QWebSocketServer;
class ServiceDatabase;

// The push channels of the devices: one WebSocket per device on the loopback
// address (TLS with the service's certificate unless plain HTTP is served),
// all of them on one event-driven thread, so a thousand devices cost no
// thread each.
//
// A device binds its tags and alias with {"op":"bind","alias","tags","token"}:
// the alias (the member's phone number) is taken only with that member's
// current session token, so no one receives another member's notifications.
// When a device binds a member's alias with a newer session than other
// devices bound to it, those devices have been logged out elsewhere: each
// gets the forced-logout notification and loses the alias. Payloads go out as
// {"op":"push","id","sentAt","payload"}; a device that stops answering pings
// is dropped.
class PushHub : public QObject,
                public PushOutlet
{
    Q_OBJECT
public:
    struct Options
    {
        int port = 0; // 0: any free port
        bool tls = true;
        QString certificatePath;
        QString keyPath;
        int pingIntervalMs = 15000;
    };

    static constexpr const char *Path = "/push";

    PushHub(ServiceDatabase &database, const Options &options);
    ~PushHub() override;

    // Starts the hub's thread and listens; afterwards port() and url() are known.
    bool start(QString *error = nullptr);
    void stop();
    int port() const { return m_port; }
    QString url() const;

    // Safe from any thread.
    void deliverToAlias(const QString &alias, const QJsonObject &payload) override;
    void deliverToTag(const QString &tag, const QJsonObject &payload) override;
    int channelCount() const { return m_channelCount.load(); }

private:
    struct Channel
    {
        QWebSocket *socket = nullptr;
        QString alias;
        QSet<QString> tags;
        QByteArray tokenHash;
        qint64 lastHeardMs = 0;
    };

    bool listen(QString *error);
    void accept();
    void received(QWebSocket *socket, const QString &text);
    void bind(Channel &channel, const QJsonObject &request);
    void drop(QWebSocket *socket);
    void sweep();
    // sentAt: microseconds since 1970 when the payload was handed over (0: now).
    void send(Channel &channel, const QJsonObject &payload, qint64 sentAt = 0);
    void sendAll(const QList<QWebSocket *> &sockets, const QJsonObject &payload, qint64 sentAt);
    void unbindAlias(Channel &channel);

    ServiceDatabase &m_database;
    Options m_options;
    QThread *m_thread = nullptr;
    QWebSocketServer *m_server = nullptr;
    QTimer *m_sweep = nullptr;
    QHash<QWebSocket *, Channel> m_channels;
    QMultiHash<QString, QWebSocket *> m_byAlias;
    QMultiHash<QString, QWebSocket *> m_byTag;
    qint64 m_nextId = 1;
    int m_port = 0;
    std::atomic<int> m_channelCount{0};
};
