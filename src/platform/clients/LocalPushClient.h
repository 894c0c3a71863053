#pragma once

#include "PushClient.h"

// The push client on this machine: there is no push service, so it keeps
// what it is given (set-up, token, tags, alias) and answers as a service
// would. Notifications come in through injectRemoteNotification.
class LocalPushClient : public PushClient
{
    Q_OBJECT
public:
    explicit LocalPushClient(QObject *parent = nullptr);

    void registerForRemoteNotifications(int types) override;
    void setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
               bool production) override;
    void registerDeviceToken(const QByteArray &token) override;
    void setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback) override;
    void handleRemoteNotification(const QVariantMap &payload) override;

    bool isSetUp() const { return m_setUp; }
    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }
    bool isProduction() const { return m_production; }
    int registeredTypes() const { return m_types; }
    QByteArray deviceToken() const { return m_token; }
    QSet<QString> tags() const { return m_tags; }
    QString alias() const { return m_alias; }
    int handledNotificationCount() const { return m_handled; }

private:
    bool m_setUp = false;
    QString m_appKey;
    QString m_channel;
    bool m_production = false;
    int m_types = 0;
    QByteArray m_token;
    QSet<QString> m_tags;
    QString m_alias;
    int m_handled = 0;
};
