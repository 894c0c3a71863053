/*
 * Keeps one push channel open while registered: open() builds a channel through the factory and
 * wires its events, each of which ignores a channel already replaced. A drop schedules open()
 * again after backoffMs, and a chain of pings aborts a channel that stops answering. setTags
 * stores tags, alias and callback and sends a bind frame now, or when the channel next connects.
 * received() pairs each "bound" answer with the credential its bind carried, answers every queued
 * callback, and hands each "push" frame to the application or keeps it as a delivered
 * notification.
 */
#include "WebSocketPushClient.h"

#include "Dispatch.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "WebSocketChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

namespace {
constexpr int kFirstBackoffMs = 250;
constexpr int kMaxBackoffMs = 30000;
// Larger incoming frames are refused by the channel.
constexpr qint64 kMaxFrame = 256 * 1024;
} // namespace

WebSocketPushClient::WebSocketPushClient(const QUrl &url, QObject *parent)
    : WebSocketPushClient(url, &WebSocketChannel::create, parent)
{
}

WebSocketPushClient::WebSocketPushClient(const QUrl &url, ChannelFactory channelFactory, QObject *parent)
    : PushClient(parent)
    , m_url(url)
    , m_channelFactory(std::move(channelFactory))
{
}

WebSocketPushClient::~WebSocketPushClient()
{
    if (m_socket) {
        // Handlers are dropped before the abort, so the disconnected handler, which would schedule
        // a reconnect on this object, does not run for it.
        m_socket->clearEvents();
        m_socket->abort();
    }
}

int WebSocketPushClient::backoffMs(int failures)
{
    if (failures <= 0)
        return 0;
    // Doubles from 250 ms per failure: 1 gives 250, 3 gives 1000, 7 gives 16000, 8 would be 32000
    // and is capped at 30000; the shift is bounded at 16 so a long run of failures cannot
    // overflow.
    const qint64 ms = qint64(kFirstBackoffMs) << std::min(failures - 1, 16);
    return int(std::min<qint64>(ms, kMaxBackoffMs));
}

bool WebSocketPushClient::isConnected() const
{
    return m_connected;
}

void WebSocketPushClient::registerForRemoteNotifications(int types)
{
    Q_UNUSED(types)
    m_wanted = true;
    // The channel needs the network module, which the first screen does not:
    // asked for before the window's first paint, it opens after it.
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (window && !window->hasPainted()) {
        window->callAfterFirstPaint(this, [this] {
            // Rechecked at paint time: setTags may already have opened a channel meanwhile.
            if (m_wanted && !m_socket)
                open();
        });
    } else if (!m_socket) {
        open();
    }
    // 32 random bytes, filled as eight 32-bit words; emitted on a later turn so a caller that
    // connects to deviceTokenReceived after this call still gets it.
    QByteArray token(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), token.size() / 4);
    Dispatch::async(this, [this, token] { emit deviceTokenReceived(token); });
}

void WebSocketPushClient::setup(const QVariantMap &, const QString &, const QString &, bool) {}

void WebSocketPushClient::registerDeviceToken(const QByteArray &) {}

void WebSocketPushClient::setAliasCredential(const QString &credential)
{
    m_credential = credential;
}

void WebSocketPushClient::setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback)
{
    m_tags = tags;
    m_alias = alias;
    m_bindWanted = true;
    // Queued until the next "bound" answer, which answers every queued callback at once.
    if (callback)
        m_pendingCallbacks.append(std::move(callback));
    m_wanted = true;
    // While a channel is still connecting, the connected handler sends the bind, since
    // m_bindWanted is set.
    if (isConnected())
        sendBind();
    else if (!m_socket)
        open();
}

void WebSocketPushClient::handleRemoteNotification(const QVariantMap &)
{
    ++m_handled;
}

void WebSocketPushClient::open()
{
    // An invalid address opens nothing and schedules no retry.
    if (!m_url.isValid())
        return;
    if (m_socket) {
        m_socket->clearEvents();
        m_socket->abort();
        m_socket->deleteLater();
    }
    // A missing factory counts the same as a factory that gives no channel.
    WebSocketChannel *socket = m_channelFactory ? m_channelFactory(this) : nullptr;
    m_socket = socket;
    if (!socket) {
        // No network here: an attempt that failed at once, tried again on the back-off.
        scheduleReconnect();
        return;
    }
    socket->setMaxIncomingSize(kMaxFrame);
    WebSocketChannel::Events events;
    events.connected = [this, socket] {
        if (socket != m_socket)
            return;
        // A successful connect resets the back-off to its first step.
        m_failures = 0;
        m_connected = true;
        emit connectedChanged(true);
        schedulePing(socket);
        if (m_bindWanted)
            sendBind();
    };
    events.pong = [this, socket] {
        // Only the awaited pong continues the chain, so each channel keeps one ping timer at a
        // time.
        if (socket != m_socket || m_awaitedPong == 0)
            return;
        m_awaitedPong = 0;
        schedulePing(socket);
    };
    // Also a refused or failed attempt.
    events.disconnected = [this, socket] {
        if (socket != m_socket)
            return;
        const bool wasConnected = m_connected;
        m_connected = false;
        // Answers to binds sent on the dropped channel never come, so their credentials go; queued
        // callbacks stay for the next bind's answer.
        m_boundAlias.clear();
        m_bindCredentials.clear();
        m_awaitedPong = 0;
        // A channel that was bound marks the next successful bind as a restore, which emits
        // channelRestored.
        if (m_wasBound)
            m_restoring = true;
        m_wasBound = false;
        if (wasConnected)
            emit connectedChanged(false);
        socket->deleteLater();
        // Cleared before scheduling, since the reconnect timer opens only while no channel exists.
        m_socket = nullptr;
        scheduleReconnect();
    };
    events.textMessageReceived = [this, socket](const QString &text) {
        if (socket == m_socket)
            received(text);
    };
    socket->setEvents(std::move(events));
    socket->open(m_url);
}

void WebSocketPushClient::scheduleReconnect()
{
    if (!m_wanted)
        return;
    ++m_failures;
    // Each reconnect gets a new generation; only the newest timer may open, so overlapping drops
    // open one channel.
    const quint64 generation = ++m_generation;
    Dispatch::after(backoffMs(m_failures), this, [this, generation] {
        if (generation == m_generation && !m_socket)
            open();
    });
}

void WebSocketPushClient::schedulePing(WebSocketChannel *socket)
{
    // On the socket: its timers end with it.
    Dispatch::after(PingIntervalMs, socket, [this, socket] {
        // The m_awaitedPong guard keeps one ping outstanding per channel.
        if (socket != m_socket || !m_connected || m_awaitedPong != 0)
            return;
        const quint64 ping = ++m_pingSerial;
        m_awaitedPong = ping;
        socket->ping();
        Dispatch::after(PongTimeoutMs, socket, [this, socket, ping] {
            // Unanswered: the channel is gone though nobody said so. Aborting
            // ends it here, which opens a new one.
            if (socket == m_socket && m_awaitedPong == ping)
                socket->abort();
        });
    });
}

void WebSocketPushClient::sendBind()
{
    QJsonArray tags;
    // Sorted so the same tags always give the same frame.
    QStringList sorted(m_tags.cbegin(), m_tags.cend());
    sorted.sort();
    for (const QString &tag : std::as_const(sorted))
        tags.append(tag);
    QJsonObject bind{{QStringLiteral("op"), QStringLiteral("bind")},
                     {QStringLiteral("tags"), tags},
                     {QStringLiteral("alias"), m_alias}};
    // The credential goes out only with a non-empty alias; an empty one is still queued so each
    // answer pairs with its own bind.
    const QString credential = m_alias.isEmpty() ? QString() : m_credential;
    if (!credential.isEmpty())
        bind.insert(QStringLiteral("token"), credential);
    m_bindCredentials.append(credential);
    // Callers invoke this only while connected or from the connected handler, where m_socket is
    // set.
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(bind).toJson(QJsonDocument::Compact)));
}

void WebSocketPushClient::received(const QString &text)
{
    // Text that is not a JSON object gives an empty frame, which neither branch uses.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString op = frame.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("bound")) {
        const int code = frame.value(QStringLiteral("code")).toInt();
        const QString credential = m_bindCredentials.isEmpty() ? QString() : m_bindCredentials.takeFirst();
        m_boundAlias = frame.value(QStringLiteral("alias")).toString();
        QSet<QString> tags;
        for (const QJsonValue &tag : frame.value(QStringLiteral("tags")).toArray())
            tags.insert(tag.toString());
        emit aliasBound(code, m_boundAlias);
        // Taken out before the calls, so a callback that calls setTags queues for the following
        // answer.
        const QList<TagsAliasCallback> callbacks = std::exchange(m_pendingCallbacks, {});
        for (const TagsAliasCallback &callback : callbacks)
            callback(code, tags, m_boundAlias);
        if (code == 0 && !m_boundAlias.isEmpty()) {
            m_wasBound = true;
            if (std::exchange(m_restoring, false))
                emit channelRestored();
        } else if (code == BindSessionEnded && !credential.isEmpty() && credential == m_credential) {
            // A session given since then is not the one that ended.
            m_credential.clear();
            emit sessionEnded(credential, frame.value(QStringLiteral("msg")).toString());
        }
        return;
    }
    if (op != QLatin1String("push") || !frame.value(QStringLiteral("payload")).isObject())
        return;
    m_lastSentAt = frame.value(QStringLiteral("sentAt")).toInteger();
    const QVariantMap payload = frame.value(QStringLiteral("payload")).toObject().toVariantMap();
    PhoneApplication *app = PhoneApplication::shared();
    // While active the payload goes straight to the application; otherwise it waits as a delivered
    // banner.
    if (app->applicationState() == PhoneApplication::ApplicationState::Active) {
        injectRemoteNotification(payload, false);
        return;
    }
    m_delivered.append(payload);
    const QVariant badge = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("badge"));
    if (badge.isValid())
        app->setApplicationIconBadgeNumber(badge.toInt());
    emit notificationDelivered(payload);
}

bool WebSocketPushClient::openDeliveredNotification(int index)
{
    if (m_delivered.isEmpty())
        return false;
    // Any negative index means the newest: with 3 waiting, -1 opens index 2. The opened one leaves
    // the list.
    if (index < 0)
        index = int(m_delivered.size()) - 1;
    if (index >= m_delivered.size())
        return false;
    const QVariantMap payload = m_delivered.takeAt(index);
    // Opening a notification brings the program to the front.
    PhoneApplication *app = PhoneApplication::shared();
    if (app->applicationState() == PhoneApplication::ApplicationState::Background)
        app->enterForeground();
    injectRemoteNotification(payload, true);
    return true;
}
