/*
 * Each PushClient override appends a RecordedCall, named after itself and holding its arguments,
 * to m_calls. setTags also queues its tags, alias and callback in m_pendingTags, and nothing
 * answers them until answerTags takes them off oldest first. handledNotifications reads the
 * payloads back out of the recorded calls.
 */
#include "RecordingPushClient.h"

#include <algorithm>

namespace {
// QSet iteration order is unspecified, so sorting makes the recorded tags comparable: {"b","a"}
// records as ["a","b"].
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

RecordingPushClient::RecordingPushClient(QObject *parent)
    : PushClient(parent)
{
}

void RecordingPushClient::registerForRemoteNotifications(int types)
{
    m_calls << RecordedCall{QStringLiteral("registerForRemoteNotifications"), {types}};
}

void RecordingPushClient::setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
                                bool production)
{
    m_calls << RecordedCall{QStringLiteral("setup"), {launchOptions, appKey, channel, production}};
}

void RecordingPushClient::registerDeviceToken(const QByteArray &token)
{
    m_calls << RecordedCall{QStringLiteral("registerDeviceToken"), {token}};
}

void RecordingPushClient::setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback)
{
    m_calls << RecordedCall{QStringLiteral("setTags"), {sorted(tags), alias}};
    // The unsorted set is kept here so that the callback gets the tags as they were passed.
    m_pendingTags << PendingTags{tags, alias, std::move(callback)};
}

void RecordingPushClient::handleRemoteNotification(const QVariantMap &payload)
{
    m_calls << RecordedCall{QStringLiteral("handleRemoteNotification"), {payload}};
}

QList<QVariantMap> RecordingPushClient::handledNotifications() const
{
    QList<QVariantMap> payloads;
    for (const RecordedCall &call : m_calls) {
        // Payloads come back in call order, and only from handleRemoteNotification entries.
        // value(0) gives an empty map when args is empty.
        if (call.name == QLatin1String("handleRemoteNotification"))
            payloads << call.args.value(0).toMap();
    }
    return payloads;
}

bool RecordingPushClient::answerTags(int code)
{
    if (m_pendingTags.isEmpty())
        return false;
    // takeFirst makes answering first in, first out, and the entry is removed before the callback
    // runs. A callback that calls setTags again therefore queues behind the rest.
    PendingTags pending = m_pendingTags.takeFirst();
    // A null callback still uses up its entry, and the method still returns true.
    if (pending.callback)
        pending.callback(code, pending.tags, pending.alias);
    return true;
}
