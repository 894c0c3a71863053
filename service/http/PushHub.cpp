/*
 * Runs a loopback WebSocket server on a thread of its own, where devices open channels and bind
 * them to free tags and to a member's alias, proven by a token checked against the stored hash.
 * All channel state is touched only on that thread: start and stop run their work there and block,
 * while endSessions, deliverToAlias and deliverToTag queue theirs. Channels without alias sit in
 * per-address rooms, whose oldest give way when room runs short. Timers close channels left
 * unbound or silent. Pushes to an alias with no channel are kept a while, and ended sessions are
 * remembered so a device binding with one learns why.
 */
#include "PushHub.h"

#include "Credentials.h"
#include "Messages.h"
#include "ServiceDatabase.h"
#include "Sql.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
// A bind is a few hundred bytes; anything far larger is not a device speaking.
constexpr qint64 kMaxFrame = 16 * 1024;
constexpr int kMaxTags = 16;
constexpr int kMaxTagLength = 64;
// Chosen for SessionEnd::NewerLogin. rememberEnded marks only ends with this text for a
// forced-logout message.
const QString kNewerLoginText = QStringLiteral("您的账号已在另一台设备上登录，请重新登录");
const QString kPasswordChangedText = QStringLiteral("您的登录密码已修改，请重新登录");

// Wall-clock microseconds: the unit of every push's sentAt.
qint64 nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Wall-clock milliseconds for channel timestamps, budget refills and kept-message ages.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Fills `ssl` only when both a certificate chain and a key load. The key is tried as EC, then as
// RSA, without a passphrase. On failure `ssl` is untouched and `error` names both paths.
bool loadTls(const PushHub::Options &options, QSslConfiguration &ssl, QString *error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(options.certificatePath);
    QFile keyFile(options.keyPath);
    QSslKey key;
    if (keyFile.open(QIODevice::ReadOnly)) {
        const QByteArray pem = keyFile.readAll();
        key = QSslKey(pem, QSsl::Ec);
        if (key.isNull())
            key = QSslKey(pem, QSsl::Rsa);
    }
    if (chain.isEmpty() || key.isNull()) {
        if (error)
            *error = QStringLiteral("cannot load the certificate %1 or the key %2")
                         .arg(options.certificatePath, options.keyPath);
        return false;
    }
    ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(chain);
    ssl.setPrivateKey(key);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // devices are not asked for certificates
    return true;
}
} // namespace

PushHub::PushHub(ServiceDatabase &database, const Options &options)
    : m_database(database)
    , m_options(options)
{
}

PushHub::~PushHub()
{
    stop();
}

// m_port is read back in listen, so it is the port actually bound: the system's choice when the
// configured port is 0, and 0 before start succeeds.
QString PushHub::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_options.tls ? QStringLiteral("wss") : QStringLiteral("ws"))
        .arg(m_port)
        .arg(QLatin1String(Path));
}

// A repeated call returns true at once. listen runs on the new thread, and the blocking call waits
// for it, so `ok` and `why` may live on this stack. On failure stop() removes what listen built,
// and the thread.
bool PushHub::start(QString *error)
{
    if (m_thread)
        return true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("push-hub"));
    moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    QString why;
    QMetaObject::invokeMethod(
        this, [this, &ok, &why] { ok = listen(&why); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        if (error)
            *error = why;
    }
    return ok;
}

void PushHub::stop()
{
    if (!m_thread)
        return;
    if (m_thread->isRunning()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Aborting a socket reports its disconnection at once: take the
                // channels out first so that nothing changes them meanwhile.
                const QHash<QWebSocket *, Channel> channels = std::exchange(m_channels, {});
                // Each socket is disconnected from the hub before its abort, so its disconnected
                // signal cannot reach drop.
                for (QWebSocket *socket : channels.keys()) {
                    socket->disconnect(this);
                    socket->abort();
                    delete socket;
                }
                m_byAlias.clear();
                m_byTag.clear();
                m_channelCount = 0;
                m_perPeer.clear();
                m_withoutAlias.clear();
                m_holders.clear();
                m_withoutAliasCount = 0;
                delete m_sweep;
                m_sweep = nullptr;
                delete m_bindCheck;
                m_bindCheck = nullptr;
                delete m_server;
                m_server = nullptr;
                // The thread ends after this; the hub belongs to no running thread then.
                moveToThread(nullptr);
            },
            Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    delete m_thread;
    m_thread = nullptr;
}

// Runs on the hub's thread, so the server, its timers and every accepted socket live there. On
// failure, what was created stays for stop() to delete.
bool PushHub::listen(QString *error)
{
    m_server = new QWebSocketServer(
        QStringLiteral("push"), m_options.tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this);
    if (m_options.tls) {
        QSslConfiguration ssl;
        if (!loadTls(m_options, ssl, error))
            return false;
        m_server->setSslConfiguration(ssl);
    }
    if (!m_server->listen(QHostAddress::LocalHost, quint16(m_options.port))) {
        if (error)
            *error = QStringLiteral("cannot listen for push channels on 127.0.0.1:%1: %2")
                         .arg(m_options.port)
                         .arg(m_server->errorString());
        return false;
    }
    m_port = m_server->serverPort();
    // The server drops a handshake slower than bindWithinMs, the same window closeUnbound gives a
    // channel to bind.
    m_server->setHandshakeTimeout(m_options.bindWithinMs);
    connect(m_server, &QWebSocketServer::newConnection, this, &PushHub::accept);
    m_bindCheck = new QTimer(this);
    connect(m_bindCheck, &QTimer::timeout, this, &PushHub::closeUnbound);
    // Four checks per bind window, kept between 10 ms and 1 s. For example, 5000 gives 1000 ms,
    // 2000 gives 500 and 20 gives 10, so an unbound channel outlives its window by at most one
    // interval.
    m_bindCheck->start(std::clamp(m_options.bindWithinMs / 4, 10, 1000));
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &PushHub::sweep);
    m_sweep->start(m_options.pingIntervalMs);
    return true;
}

// Drains every pending socket. A wrong path gets a policy close. Otherwise at most one unaliased
// channel is evicted to make room, and the socket is aborted if there is still none.
void PushHub::accept()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        if (socket->requestUrl().path() != QLatin1String(Path)) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
            socket->deleteLater();
            continue;
        }
        const QString peer = socket->peerAddress().toString();
        // A channel without alias makes room: the address's own when the
        // address has had its share (and no one else's then).
        QWebSocket *givesWay = nullptr;
        // With maxChannelsPerPeer 4, a fifth channel from an address evicts that address's own
        // oldest unaliased channel, never another's. Below its share, a full room or a full hub
        // evicts from the address holding most.
        if (m_perPeer.value(peer) >= m_options.maxChannelsPerPeer)
            givesWay = longestWithoutAlias(peer);
        else if (m_withoutAliasCount >= withoutAliasRoom() || m_channels.size() >= m_options.maxChannels)
            givesWay = longestWithoutAlias();
        if (givesWay)
            evict(givesWay);
        // Checked again after eviction. When nothing could give way, for example because all of
        // the address's channels have an alias, the new socket is refused.
        if (m_channels.size() >= m_options.maxChannels || m_perPeer.value(peer) >= m_options.maxChannelsPerPeer) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingFrameSize(kMaxFrame);
        socket->setMaxAllowedIncomingMessageSize(kMaxFrame);
        Channel channel;
        channel.socket = socket;
        channel.peer = peer;
        // The bind window, silence, and refill clocks all start at opening.
        channel.openedMs = channel.lastHeardMs = channel.unboundSinceMs = channel.refilledMs = nowMs();
        channel.budget = m_options.messageBurst;
        // A new channel starts in the room without alias, so it can give way until a bind proves
        // an alias.
        enterRoomWithoutAlias(*m_channels.insert(socket, channel));
        ++m_perPeer[peer];
        m_channelCount = int(m_channels.size());
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { received(socket, text); });
        // A pong counts only while the channel is still known; sweep measures silence from
        // lastHeardMs.
        connect(socket, &QWebSocket::pong, this, [this, socket] {
            auto it = m_channels.find(socket);
            if (it != m_channels.end())
                it->lastHeardMs = nowMs();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
    }
    admitMore();
}

// Token bucket: each message costs one unit, and one unit returns per messageRefillMs, up to
// messageBurst. With burst 5, refill 1000, budget 0 and refilledMs 0, a message at 2500 finds
// budget 2, and refilledMs becomes 2000, keeping the 500 ms remainder. At a full burst refilledMs
// jumps to now, so no credit builds up. A refill of 0 or less never refills.
bool PushHub::spend(Channel &channel)
{
    const qint64 now = nowMs();
    const qint64 earned = m_options.messageRefillMs > 0 ? (now - channel.refilledMs) / m_options.messageRefillMs : 0;
    if (earned > 0) {
        channel.budget = int(std::min<qint64>(m_options.messageBurst, channel.budget + earned));
        channel.refilledMs =
            channel.budget == m_options.messageBurst ? now : channel.refilledMs + earned * m_options.messageRefillMs;
    }
    if (channel.budget <= 0)
        return false;
    --channel.budget;
    return true;
}

// Membership is marked by a nonzero serial, so a second call does nothing. Serials only grow, so
// an address's lowest entered first. m_holders holds one (count, address) pair per address,
// rekeyed around each change: if A holds 2, entering swaps (2, A) for (3, A), and the set's last
// pair names the address holding most.
void PushHub::enterRoomWithoutAlias(Channel &channel)
{
    if (channel.withoutAliasSerial != 0)
        return;
    QMap<quint64, QWebSocket *> &held = m_withoutAlias[channel.peer];
    m_holders.erase({held.size(), channel.peer});
    channel.withoutAliasSerial = m_nextSerial++;
    held.insert(channel.withoutAliasSerial, channel.socket);
    m_holders.insert({held.size(), channel.peer});
    ++m_withoutAliasCount;
}

// Rekeys the address's pair to its new count, or removes the address's map when it empties. The
// serial returns to 0.
void PushHub::leaveRoomWithoutAlias(Channel &channel)
{
    if (channel.withoutAliasSerial == 0)
        return;
    auto held = m_withoutAlias.find(channel.peer);
    if (held != m_withoutAlias.end()) {
        m_holders.erase({held->size(), channel.peer});
        held->remove(channel.withoutAliasSerial);
        if (held->isEmpty())
            m_withoutAlias.erase(held);
        else
            m_holders.insert({held->size(), channel.peer});
    }
    channel.withoutAliasSerial = 0;
    --m_withoutAliasCount;
}

// With a peer, that address's oldest member of the room. With an empty peer, the oldest of the
// address holding most; ties go to the greater address in set order. Null when there is none.
QWebSocket *PushHub::longestWithoutAlias(const QString &peer) const
{
    if (peer.isEmpty() && m_holders.empty())
        return nullptr;
    const auto held = m_withoutAlias.constFind(peer.isEmpty() ? m_holders.rbegin()->second : peer);
    return held == m_withoutAlias.cend() || held->isEmpty() ? nullptr : held->first();
}

// maxWithoutAlias when positive, else half of maxChannels and at least 1: for example, 1000
// channels give 500, and 1 gives 1.
qsizetype PushHub::withoutAliasRoom() const
{
    return m_options.maxWithoutAlias > 0 ? m_options.maxWithoutAlias : std::max(1, m_options.maxChannels / 2);
}

void PushHub::evict(QWebSocket *socket)
{
    drop(socket); // first: aborting reports the disconnection at once
    // The disconnected signal the abort raises finds no channel, and drop has already scheduled
    // the deletion.
    socket->abort();
}

void PushHub::received(QWebSocket *socket, const QString &text)
{
    auto it = m_channels.find(socket);
    if (it == m_channels.end())
        return;
    it->lastHeardMs = nowMs();
    // A device binds now and then; a stream of messages is no device's, and
    // answering it would hold every other channel.
    if (!spend(*it)) {
        evict(socket);
        return;
    }
    // Every text counts as heard and costs budget. Text that is not a JSON object parses to an
    // empty object and, like any other op than bind, is ignored.
    const QJsonObject request = QJsonDocument::fromJson(text.toUtf8()).object();
    if (request.value(QStringLiteral("op")).toString() == QLatin1String("bind"))
        bind(*it, request);
}

// Replaces the tags, then the alias, and answers with op bound, the code, the alias and the tags
// kept. The old alias goes before the token is checked, so a failed bind leaves the channel
// without alias, back in the room, but with its new tags.
void PushHub::bind(Channel &channel, const QJsonObject &request)
{
    const bool wasBound = !channel.alias.isEmpty() || !channel.tags.isEmpty();
    // Tags first: they need no proof.
    for (const QString &tag : std::as_const(channel.tags))
        m_byTag.remove(tag, channel.socket);
    channel.tags.clear();
    const QJsonArray tags = request.value(QStringLiteral("tags")).toArray();
    for (const QJsonValue &value : tags) {
        const QString tag = value.toString();
        // Empty tags, tags over 64 characters, and any tags past the 16th are skipped, not
        // refused.
        if (tag.isEmpty() || tag.size() > kMaxTagLength || channel.tags.size() >= kMaxTags)
            continue;
        channel.tags.insert(tag);
        m_byTag.insert(tag, channel.socket);
    }

    unbindAlias(channel);
    const QString alias = request.value(QStringLiteral("alias")).toString();
    const QString token = request.value(QStringLiteral("token")).toString();
    BindCode code = NotBound;
    QString why;
    if (!alias.isEmpty() && !token.isEmpty()) {
        qint64 userId = 0;
        // userId stays 0 when no member row has this alias or the database is not open; an empty
        // stored hash means the member holds no token.
        const QByteArray stored = storedTokenHash(alias, &userId);
        const QByteArray hash = Credentials::tokenHash(token);
        if (userId == 0 || stored.isEmpty() || !Credentials::constantTimeEquals(hash, stored)) {
            // The device holds a session the member no longer has, or never
            // had: tags only, and the device is logged out. Only the device
            // whose own session ended learns how; any other answer is the
            // same whether the number is a member's or not.
            code = SessionEnded;
            why = QStringLiteral("登录已失效，请重新登录");
            // A matching remembered end supplies the reason. Its forced-logout message is listed
            // once, since toList is cleared, and only for a known member. The list created here
            // for an unknown alias is removed below.
            QList<EndedSession> &ended = m_ended[alias];
            for (EndedSession &session : ended) {
                if (!Credentials::constantTimeEquals(hash, session.tokenHash))
                    continue;
                why = session.why;
                if (std::exchange(session.toList, false) && userId != 0)
                    listForcedLogout(userId, why);
            }
            if (ended.isEmpty())
                m_ended.remove(alias);
        } else {
            code = Bound;
            // Devices still bound with an older session missed its end.
            closeEndedSessions(alias, hash, kNewerLoginText);
            channel.alias = alias;
            channel.tokenHash = hash;
            m_byAlias.insert(alias, channel.socket);
            leaveRoomWithoutAlias(channel);
        }
    }
    // A bind that names nothing leaves the channel to close like one that never bound.
    if (wasBound && channel.alias.isEmpty() && channel.tags.isEmpty())
        channel.unboundSinceMs = nowMs();

    QJsonArray boundTags;
    for (const QString &tag : std::as_const(channel.tags))
        boundTags.append(tag);
    QJsonObject answer{
        {QStringLiteral("op"), QStringLiteral("bound")},
        {QStringLiteral("code"), int(code)},
        {QStringLiteral("alias"), channel.alias},
        {QStringLiteral("tags"), boundTags},
    };
    if (!why.isEmpty())
        answer.insert(QStringLiteral("msg"), why);
    channel.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    // Kept pushes follow the answer, so the device learns it is bound first.
    if (code == Bound)
        sendUndelivered(channel);
    // Binding takes a channel out of the room, which may leave nothing to give way, so accepting
    // may pause.
    admitMore();
}

QByteArray PushHub::storedTokenHash(const QString &alias, qint64 *userId)
{
    QSqlDatabase db = m_database.connection();
    if (!db.isOpen())
        return {};
    QSqlQuery member = Sql::exec(db, QStringLiteral("SELECT id, token_hash FROM users WHERE code = ?"), {alias});
    if (!member.next())
        return {};
    if (userId)
        *userId = member.value(0).toLongLong();
    return member.value(1).toByteArray();
}

// Closes each channel of `alias` whose hash differs from `currentHash`, or all of them when
// `currentHash` is empty. They are gathered first because unbindAlias edits m_byAlias. Each is
// unbound at once and closed with SessionEndedCloseCode; it leaves m_channels only when drop sees
// its disconnection.
int PushHub::closeEndedSessions(const QString &alias, const QByteArray &currentHash, const QString &why)
{
    QList<QWebSocket *> ended;
    for (auto it = m_byAlias.constFind(alias); it != m_byAlias.cend() && it.key() == alias; ++it) {
        const QByteArray &hash = m_channels.value(it.value()).tokenHash;
        if (currentHash.isEmpty() || !Credentials::constantTimeEquals(hash, currentHash))
            ended << it.value();
    }
    for (QWebSocket *socket : std::as_const(ended)) {
        auto it = m_channels.find(socket);
        if (it == m_channels.end())
            continue;
        // A session whose end this hub missed is remembered as ending now.
        const QList<EndedSession> &known = m_ended.value(alias);
        if (std::none_of(known.cbegin(), known.cend(),
                         [&](const EndedSession &session) { return session.tokenHash == it->tokenHash; }))
            rememberEnded(alias, it->tokenHash, why);
        // Not one more push for the ended session, even before the close completes.
        unbindAlias(*it);
        socket->close(QWebSocketProtocol::CloseCode(SessionEndedCloseCode), why);
    }
    return int(ended.size());
}

// Keeps one entry per hash: a repeated end moves last with its new reason. An empty hash is not
// remembered.
void PushHub::rememberEnded(const QString &alias, const QByteArray &tokenHash, const QString &why)
{
    if (tokenHash.isEmpty())
        return;
    // A few per member: a device is seldom more than a login or two behind.
    constexpr qsizetype kRemembered = 8;
    QList<EndedSession> &ended = m_ended[alias];
    ended.removeIf([&](const EndedSession &session) { return session.tokenHash == tokenHash; });
    ended.append({tokenHash, why, why == kNewerLoginText});
    if (ended.size() > kRemembered)
        ended.remove(0, ended.size() - kRemembered);
}

// Queued to the hub's thread, where all channel state lives; the caller does not wait.
void PushHub::endSessions(const QString &alias, SessionEnd why, const QByteArray &endedTokenHash)
{
    QMetaObject::invokeMethod(
        this,
        [this, alias, why, endedTokenHash] {
            // Read now, on this thread: a later login may already have replaced the session again.
            const QByteArray current = storedTokenHash(alias);
            const QString text = why == SessionEnd::NewerLogin ? kNewerLoginText : kPasswordChangedText;
            rememberEnded(alias, endedTokenHash, text);
            // The current hash decides, so a channel already bound with the newest session stays
            // open.
            closeEndedSessions(alias, current, text);
        },
        Qt::QueuedConnection);
}

// A failure to store is only logged; the bind that asked goes on.
void PushHub::listForcedLogout(qint64 userId, const QString &text)
{
    // The member finds in the message list why a device went back to the login screen.
    try {
        m_database.write([&](QSqlDatabase &conn) {
            Messages::create(conn, nullptr, {userId, Messages::ForcedLogout, 0, QStringLiteral("下线通知"), text},
                             QDateTime::currentSecsSinceEpoch());
            return true;
        });
    } catch (const std::exception &e) {
        qWarning("push: cannot store the forced-logout message: %s", e.what());
    }
}

void PushHub::forgetExpired(QList<Undelivered> &kept, qint64 now) const
{
    kept.removeIf([&](const Undelivered &u) { return now - u.keptAtMs > m_options.keepUndeliveredMs; });
}

// Per alias, newest last, at most maxUndelivered entries and none older than keepUndeliveredMs.
// For example, with a limit of 3 a fourth payload drops the first. A limit of 0 or less keeps
// nothing.
void PushHub::keepUndelivered(const QString &alias, const QJsonObject &payload)
{
    // A forced logout concerns the session that was bound when it was sent;
    // a later session must never receive it.
    if (payload.value(QStringLiteral("type")).toInt() == Messages::ForcedLogout || m_options.maxUndelivered <= 0)
        return;
    QList<Undelivered> &kept = m_undelivered[alias];
    const qint64 now = nowMs();
    forgetExpired(kept, now);
    kept.append({payload, now});
    if (kept.size() > m_options.maxUndelivered)
        kept.remove(0, kept.size() - m_options.maxUndelivered);
}

// The list leaves the map before sending, so only the first channel to bind the alias receives it.
void PushHub::sendUndelivered(Channel &channel)
{
    auto it = m_undelivered.find(channel.alias);
    if (it == m_undelivered.end())
        return;
    QList<Undelivered> kept = std::move(*it);
    m_undelivered.erase(it);
    forgetExpired(kept, nowMs());
    for (const Undelivered &u : std::as_const(kept))
        send(channel, u.payload);
}

// A channel that had an alias returns to the room without alias; the hash is cleared either way.
void PushHub::unbindAlias(Channel &channel)
{
    if (!channel.alias.isEmpty()) {
        m_byAlias.remove(channel.alias, channel.socket);
        enterRoomWithoutAlias(channel);
    }
    channel.alias.clear();
    channel.tokenHash.clear();
}

// Ids count up across all channels; a zero sentAt is stamped now.
void PushHub::send(Channel &channel, const QJsonObject &payload, qint64 sentAt)
{
    channel.socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(QJsonObject{
                                            {QStringLiteral("op"), QStringLiteral("push")},
                                            {QStringLiteral("id"), m_nextId++},
                                            {QStringLiteral("sentAt"), sentAt ? sentAt : nowMicros()},
                                            {QStringLiteral("payload"), payload},
                                        })
                              .toJson(QJsonDocument::Compact)));
}

// With no channel bound to the alias, the payload is kept for its next bind. Otherwise every bound
// channel gets it and nothing is kept.
void PushHub::deliverToAlias(const QString &alias, const QJsonObject &payload)
{
    // Stamped now, as the message is handed on, so the delay counts the hop to this thread.
    const qint64 sentAt = nowMicros();
    QMetaObject::invokeMethod(
        this,
        [this, alias, payload, sentAt] {
            const QList<QWebSocket *> sockets = m_byAlias.values(alias);
            if (sockets.isEmpty())
                keepUndelivered(alias, payload);
            else
                sendAll(sockets, payload, sentAt);
        },
        Qt::QueuedConnection);
}

// Nothing is kept for tags: with no channel under the tag, the payload is lost.
void PushHub::deliverToTag(const QString &tag, const QJsonObject &payload)
{
    const qint64 sentAt = nowMicros();
    QMetaObject::invokeMethod(
        this, [this, tag, payload, sentAt] { sendAll(m_byTag.values(tag), payload, sentAt); }, Qt::QueuedConnection);
}

void PushHub::sendAll(const QList<QWebSocket *> &sockets, const QJsonObject &payload, qint64 sentAt)
{
    for (QWebSocket *socket : sockets) {
        auto it = m_channels.find(socket);
        if (it != m_channels.end())
            send(*it, payload, sentAt);
    }
}

// Clears every trace of the channel: the alias (unbindAlias puts it in the room, then it leaves),
// the room, the tags, and the address count, which is removed at zero. An unknown socket is
// ignored, so a repeated call does nothing. Deletion is deferred because drop may run inside the
// socket's own signal.
void PushHub::drop(QWebSocket *socket)
{
    auto it = m_channels.find(socket);
    if (it == m_channels.end())
        return;
    unbindAlias(*it);
    leaveRoomWithoutAlias(*it);
    for (const QString &tag : std::as_const(it->tags))
        m_byTag.remove(tag, socket);
    if (--m_perPeer[it->peer] <= 0)
        m_perPeer.remove(it->peer);
    m_channels.erase(it);
    m_channelCount = int(m_channels.size());
    socket->deleteLater();
    admitMore();
}

// With maxChannels 100, at 100 channels accepting continues while some channel lacks an alias to
// evict, and pauses once all have one.
void PushHub::admitMore()
{
    if (!m_server)
        return;
    // While a channel without alias could give way, a new one is taken.
    if (m_channels.size() < m_options.maxChannels || m_withoutAliasCount > 0)
        m_server->resumeAccepting();
    else
        m_server->pauseAccepting();
}

// Channels with neither alias nor tags for over bindWithinMs, counted from opening or from a bind
// that emptied them, are gathered first, then dropped.
void PushHub::closeUnbound()
{
    const qint64 now = nowMs();
    QList<QWebSocket *> unbound;
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        if (it->alias.isEmpty() && it->tags.isEmpty() && now - it->unboundSinceMs > m_options.bindWithinMs)
            unbound << it.key();
    }
    for (QWebSocket *socket : std::as_const(unbound)) {
        drop(socket); // first: aborting reports the disconnection at once
        socket->abort();
    }
}

void PushHub::sweep()
{
    const qint64 nowKept = nowMs();
    for (auto it = m_undelivered.begin(); it != m_undelivered.end();) {
        forgetExpired(*it, nowKept);
        it = it->isEmpty() ? m_undelivered.erase(it) : std::next(it);
    }

    // A device that has not answered two pings is gone (a phone that lost its
    // network never says goodbye).
    const qint64 now = nowMs();
    QList<QWebSocket *> silent, alive;
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        // With pingIntervalMs 1000, silence over 2500 ms means gone: the extra half interval
        // leaves time for the second pong.
        if (now - it->lastHeardMs > 2 * qint64(m_options.pingIntervalMs) + m_options.pingIntervalMs / 2)
            silent << it.key();
        else
            alive << it.key();
    }
    // A ping on a broken connection may report its end at once, which drops it.
    for (QWebSocket *socket : std::as_const(alive)) {
        if (m_channels.contains(socket))
            socket->ping();
    }
    for (QWebSocket *socket : std::as_const(silent)) {
        drop(socket); // first: aborting reports the disconnection at once
        socket->abort();
    }
}
