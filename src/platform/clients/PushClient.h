#pragma once

#include <functional>
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

// The push-notification service client. The application hands it the
// device token and every notification it receives; notifications reach the
// application through remoteNotificationReceived (on this machine fed by
// injectRemoteNotification, the entry point for whatever delivers pushes).
class PushClient : public QObject
{
    Q_OBJECT
public:
    enum NotificationType {
        Badge = 1,
        Sound = 2,
        Alert = 4
    };
    static constexpr int AllTypes = Badge | Sound | Alert; // 7

    // Key of the launch options that holds the payload of a notification that
    // started the program.
    static constexpr const char *LaunchOptionsRemoteNotificationKey = "remoteNotification";

    using TagsAliasCallback = std::function<void(int code, const QSet<QString> &tags, const QString &alias)>;

    explicit PushClient(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Asks for a device token; it arrives through deviceTokenReceived.
    virtual void registerForRemoteNotifications(int types) = 0;
    virtual void setup(const QVariantMap &launchOptions, const QString &appKey, const QString &channel,
                       bool production) = 0;
    virtual void registerDeviceToken(const QByteArray &token) = 0;
    // Answers through `callback` (code 0: accepted), later, on the main thread.
    virtual void setTags(const QSet<QString> &tags, const QString &alias, TagsAliasCallback callback) = 0;
    virtual void handleRemoteNotification(const QVariantMap &payload) = 0;
    // The proof that this device may take the alias given to setTags (the
    // member's session token); sent with the next setTags. A push service
    // that binds aliases freely ignores it.
    virtual void setAliasCredential(const QString &credential) { Q_UNUSED(credential) }

    // Delivers a notification to the application: `launchedFromOutside` true
    // when the member opened it from outside the program (the program was not
    // active), false when it arrived while the program was active.
    void injectRemoteNotification(const QVariantMap &payload, bool launchedFromOutside)
    {
        emit remoteNotificationReceived(payload, launchedFromOutside);
    }

signals:
    void remoteNotificationReceived(const QVariantMap &payload, bool launchedFromOutside);
    // The service no longer holds the session that `credential` proves (it
    // ended while this device held it); `reason` is the service's text.
    void sessionEnded(const QString &credential, const QString &reason);
    // The channel dropped and is bound to the alias again: what was said
    // meanwhile (an unread count) may have changed.
    void channelRestored();
    void deviceTokenReceived(const QByteArray &token);
    void registrationFailed(const QString &error);
};
