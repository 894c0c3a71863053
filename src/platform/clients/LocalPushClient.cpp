/*
 * Plays the part of a push service on this machine: it stores what it is given and answers through
 * the same callbacks and signals a service would use. Answers go out via Dispatch::async, with
 * this client as the context object, rather than inside the caller's call.
 */
#include "LocalPushClient.h"

#include "Dispatch.h"

#include <QPointer>
#include <QRandomGenerator>

LocalPushClient::LocalPushClient(QObject *parent)
    : PushClient(parent)
{
}

void LocalPushClient::registerForRemoteNotifications(int types)
{
    m_types = types;
    // No push service to ask: hand out a device token of the usual size, as
    // the platform would after a successful registration.
    QByteArray token(32, Qt::Uninitialized);
    // 32 bytes are filled as 8 random 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), token.size() / 4);
    // The token is captured by value, so the signal carries the same bytes generated here.
    Dispatch::async(this, [this, token] { emit deviceTokenReceived(token); });
}

void LocalPushClient::setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
                            bool production)
{
    // Launch options are accepted but not stored.
    Q_UNUSED(launchOptions)
    m_setUp = true;
    m_appKey = appKey;
    m_channel = channel;
    m_production = production;
}

void LocalPushClient::registerDeviceToken(const QByteArray &token)
{
    m_token = token;
}

void LocalPushClient::setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback)
{
    m_tags = tags;
    m_alias = alias;
    // Without a callback the tags and alias are still stored; only the answer is skipped.
    if (!callback)
        return;
    // Reports result 0 together with the same tags and alias it was given.
    Dispatch::async(this, [callback, tags, alias] { callback(0, tags, alias); });
}

void LocalPushClient::handleRemoteNotification(const QVariantMap &payload)
{
    Q_UNUSED(payload)
    ++m_handled;
}
