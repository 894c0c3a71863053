#pragma once

#include "PushOutlet.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <set>
#include <utility>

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
// A device binds its tags and alias with {"op":"bind","alias","tags","token"}
// and is answered {"op":"bound","code","alias","tags"}: the alias (the
// member's phone number) is taken only with that member's current session
// token, so no one receives another member's notifications. Code 0: bound;
// 1: no alias asked, or no token given; 2: the token is not the member's
// current session, with the reason in "msg"; the device is logged out. Only
// a device whose own session ended (a newer login, a password change or
// reset) is told how it ended, and only then is a login elsewhere listed in
// the member's messages; any other token is answered alike for every number,
// member or not, and changes nothing.
//
// When a member's session ends, the devices bound with it lose the alias and
// their channels are closed with SessionEndedCloseCode and the reason.
//
// Payloads go out as {"op":"push","id","sentAt","payload"}. A payload for a
// member none of whose devices is bound is kept (for a day, the newest 100)
// and sent, oldest first, after the member's next successful bind. A device
// that stops answering pings is dropped, and so is one that has bound nothing
// (no alias, no tag) soon after it opened or after it last unbound; the
// channels are capped in number, in all and per address.
//
// A channel that holds no member's alias (not bound yet, or tags only, as a
// logged-out device binds) never crowds out one that does: such channels have
// a room of their own, and a new channel that finds it, the address's share
// or all places taken closes the one that has held no alias the longest,
// from its own address first, else from the address that holds the most. A
// device sends a bind now and then; a channel that sends more messages than
// its budget is closed unanswered, so no channel keeps the hub's one thread
// from the others.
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
        qint64 keepUndeliveredMs = 24 * 3600 * 1000;
        int maxUndelivered = 100; // per member
        // A channel that has not bound (tags, an alias, or both) this long
        // after it was opened, or after a bind that named nothing, is closed;
        // the handshake must end sooner.
        int bindWithinMs = 5000;
        // Open channels, from all devices and from any one address: beyond
        // them a channel without alias gives way to a new one; where there is
        // none, the new channel is closed at once, and no further connection
        // is accepted while members' channels take every place (the kernel
        // holds them meanwhile), so the channels leave the HTTP side its share
        // of the descriptors.
        int maxChannels = 4096;
        int maxChannelsPerPeer = 2048;
        // The room, within maxChannels, of the channels that hold no member's
        // alias (0: half of maxChannels).
        int maxWithoutAlias = 0;
        // Messages a channel may send: a burst, then one more per interval.
        int messageBurst = 10;
        int messageRefillMs = 1000;
    };

    static constexpr const char *Path = "/push";
    // The close code of a channel whose session has ended (private range).
    static constexpr int SessionEndedCloseCode = 4001;
    enum BindCode {
        Bound = 0,
        NotBound = 1,
        SessionEnded = 2
    };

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
    void endSessions(const QString &alias, SessionEnd why, const QByteArray &endedTokenHash) override;
    int channelCount() const { return m_channelCount.load(); }

private:
    struct Undelivered
    {
        QJsonObject payload;
        qint64 keptAtMs = 0;
    };

    struct Channel
    {
        QWebSocket *socket = nullptr;
        QString alias;
        QSet<QString> tags;
        QByteArray tokenHash;
        QString peer;
        qint64 openedMs = 0;
        qint64 lastHeardMs = 0;
        // Since when the channel has bound nothing (neither alias nor tag).
        qint64 unboundSinceMs = 0;
        // Its place in the room of the channels without alias (0: holds one).
        quint64 withoutAliasSerial = 0;
        // Messages it may still send, as of refilledMs.
        int budget = 0;
        qint64 refilledMs = 0;
    };

    bool listen(QString *error);
    void accept();
    void received(QWebSocket *socket, const QString &text);
    void bind(Channel &channel, const QJsonObject &request);
    void drop(QWebSocket *socket);
    void sweep();
    void closeUnbound();
    void admitMore();
    bool spend(Channel &channel);
    void enterRoomWithoutAlias(Channel &channel);
    void leaveRoomWithoutAlias(Channel &channel);
    // The channel that has held no alias the longest: from `peer`, or (empty)
    // from the address that holds the most such channels.
    QWebSocket *longestWithoutAlias(const QString &peer = QString()) const;
    qsizetype withoutAliasRoom() const;
    void evict(QWebSocket *socket);
    // sentAt: microseconds since 1970 when the payload was handed over (0: now).
    void send(Channel &channel, const QJsonObject &payload, qint64 sentAt = 0);
    void sendAll(const QList<QWebSocket *> &sockets, const QJsonObject &payload, qint64 sentAt);
    void unbindAlias(Channel &channel);
    // Closes the channels bound to `alias` with a session other than
    // `currentHash`; answers how many.
    int closeEndedSessions(const QString &alias, const QByteArray &currentHash, const QString &why);
    void rememberEnded(const QString &alias, const QByteArray &tokenHash, const QString &why);
    void listForcedLogout(qint64 userId, const QString &text);
    void keepUndelivered(const QString &alias, const QJsonObject &payload);
    void sendUndelivered(Channel &channel);
    void forgetExpired(QList<Undelivered> &kept, qint64 now) const;
    QByteArray storedTokenHash(const QString &alias, qint64 *userId = nullptr);

    ServiceDatabase &m_database;
    Options m_options;
    QThread *m_thread = nullptr;
    QWebSocketServer *m_server = nullptr;
    QTimer *m_sweep = nullptr;
    QTimer *m_bindCheck = nullptr;
    QHash<QString, int> m_perPeer;
    // The channels without alias, per address, oldest first, and the
    // addresses by how many they hold.
    QHash<QString, QMap<quint64, QWebSocket *>> m_withoutAlias;
    std::set<std::pair<qsizetype, QString>> m_holders;
    qsizetype m_withoutAliasCount = 0;
    quint64 m_nextSerial = 1;
    QHash<QWebSocket *, Channel> m_channels;
    QMultiHash<QString, QWebSocket *> m_byAlias;
    QMultiHash<QString, QWebSocket *> m_byTag;
    QHash<QString, QList<Undelivered>> m_undelivered;
    // How each member's last few sessions ended, told to a device that binds
    // with one of them (newest last).
    struct EndedSession
    {
        QByteArray tokenHash;
        QString why;
        // A login elsewhere is listed as a message once the device learns of it
        // (the member's own device, logging in again, never does).
        bool toList = false;
    };
    QHash<QString, QList<EndedSession>> m_ended;
    qint64 m_nextId = 1;
    int m_port = 0;
    std::atomic<int> m_channelCount{0};
};
