#pragma once

#include "PushClient.h"
#include "RecordedCall.h"

// Test double: records every call. setTags answers only when the test calls
// answerTags.
class RecordingPushClient : public PushClient
{
    Q_OBJECT
public:
    explicit RecordingPushClient(QObject *parent = nullptr);

    void registerForRemoteNotifications(int types) override;
    void setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
               bool production) override;
    void registerDeviceToken(const QByteArray &token) override;
    void setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback) override;
    void handleRemoteNotification(const QVariantMap &payload) override;
    void setAliasCredential(const QString &credential) override { m_credential = credential; }
    QString aliasCredential() const { return m_credential; }

    // setTags args: QStringList of the tags (sorted), alias.
    QList<RecordedCall> calls() const { return m_calls; }
    QStringList callNames() const { return recordedCallNames(m_calls); }
    void clear()
    {
        m_calls.clear();
        m_pendingTags.clear();
    }
    QList<QVariantMap> handledNotifications() const;

    // Answers the oldest waiting setTags with `code`; false when none waits.
    bool answerTags(int code = 0);

private:
    struct PendingTags
    {
        QSet<QString> tags;
        QString alias;
        TagsAliasCallback callback;
    };
    QList<RecordedCall> m_calls;
    QString m_credential;
    QList<PendingTags> m_pendingTags;
};
