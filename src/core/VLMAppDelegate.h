#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "PhoneWindow.h"
#include "Reachability.h"

// The application delegate: the launch sequence, the window with the login
// screen as its first root, the reachability flag that screens ask before
// they load data, and the set-up of the push, sharing, SMS and analytics
// clients. The login screen and the navigation controller around it come from
// the ScreenRegistry, where the application registers them.
class VLMAppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit VLMAppDelegate(QObject *parent = nullptr);
    ~VLMAppDelegate() override;

    // The shared application's delegate (null before one is made).
    static VLMAppDelegate *appDelegate();

    PhoneWindow *window() const { return m_window; }

    // Yes from the start of the launch until the first offline report.
    bool isNetworkReachable() const { return m_networkReachable; }

    // The launch sequence; answers yes.
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);

    // Keeps a notification that nobody logged in could see under "userInfo",
    // with the phone number it was meant for ("code" now) under
    // "userInfoCode"; the home tab shows it after that member's next login.
    static void keepNotificationForNextLogin(const QVariant &payload);

    // Starts the reachability monitor.
    void checkNetWork();

    // Remote-notification registration and the push client's set-up; the tag
    // and alias follow one second later.
    void registerNotificationWithFinishLaunchingWithOptions(const QVariantMap &launchOptions);

    void configureSharePlatform();

    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error);
    void tagsAliasCallback(int resultCode, const QSet<QString> &tags, const QString &alias);

    void applicationWillEnterForeground();

    // Every notification the push client hands over: arrived while the
    // program was active, or opened by the member from outside it. The
    // completion (if any) is told at once that new data came.
    void didReceiveRemoteNotification(const QVariantMap &payload, bool openedFromOutside,
                                      const std::function<void(bool newData)> &completion = {});
    // The older form: only hands the payload to the push client.
    void didReceiveRemoteNotification(const QVariantMap &payload);

    // The two alerts of a notification that arrived while active.
    enum class PushAlert {
        Message,
        ForcedLogout
    };
    // Message alert: button 0 "忽略", 1 "阅读"; forced-logout alert: its one button.
    void alertViewDidDismiss(PushAlert alert, int buttonIndex, qint64 taskId, qint64 type);

    // The payload's parts as the handling reads them.
    static QString notificationText(const QVariantMap &payload);
    static qint64 notificationInteger(const QVariantMap &payload, const QString &key);

    // Called after every login and logout: the push alias follows the member
    // who is logged in now ("code" with that member's session token as its
    // proof), and is cleared when nobody is. Sets the push client up first
    // when this run has not and a member is logged in.
    void updatePushAlias();
    bool isPushSetUp() const { return m_pushSetUp; }
    // A forced end of the session (logged in elsewhere, a stale token): the
    // archive is emptied, the phone number under "code" stays so the login
    // screen is prefilled, and the push alias is cleared.
    static void endSession();
    // The member ends the session `token` proves (a change or reset of the
    // login password, already on its way to the login screen): when the
    // service then refuses the channel's bind with it, that is no forced
    // logout to announce. An empty token: the change did not happen after all.
    static void setSessionEndedByMember(const QString &token);

    // Tests: the monitor to watch instead of Reachability::shared().
    void setReachability(Reachability *reachability) { m_reachability = reachability; }

private:
    void connectPushClient();
    void pushClientDidReceive(const QVariantMap &payload, bool openedFromOutside);
    // The service ended the session `credential` proves: when it is still the
    // archived one, handled as a forced-logout notification with `reason`.
    void pushSessionDidEnd(const QString &credential, const QString &reason);
    // The channel is back: the unread count may have moved meanwhile.
    void pushChannelDidRestore();
    void sendPushAlias();
    void sendPushAlias(const QString &alias);

    QPointer<PhoneWindow> m_window;
    QPointer<Reachability> m_reachability;
    QVariantMap m_launchOptions;
    bool m_networkReachable = true;
    bool m_pushSetUp = false;
};
