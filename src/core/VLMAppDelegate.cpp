/*
 * Runs the program's launch and its push channel. didFinishLaunchingWithOptions builds the window
 * with a login screen as root and starts reachability. It then sets up push fully when a phone
 * number is stored under "code", or otherwise only connects the client's signals, and registers
 * sharing, SMS and analytics. Notifications reach didReceiveRemoteNotification, which opens the
 * task when the member tapped it from outside, parks it for the next login when nobody is logged
 * in, or raises an alert whose buttons come back through alertViewDidDismiss. The alias follows
 * "code" and the archived token through updatePushAlias, endSession and the delayed sendPushAlias.
 */
#include "VLMAppDelegate.h"

#include "QXBuildConfig.h"
#include "QXConfig.h"
#include "TNNewMessageManager.h"
#include "TNRemoteNotificatiionManager.h"
#include "VLMAccountManager.h"

#include "AlertController.h"

#include "AnalyticsClient.h"
#include "Dispatch.h"
#include "LoginEnterFrom.h"
#include "MessageType.h"
#include "NavigationController.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "PushClient.h"
#include "Reachability.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "SessionEnd.h"
#include "ShareClient.h"
#include "SmsClient.h"
#include "UserDefaults.h"
#include "ViewController.h"

#include <QPalette>

namespace {
// UserDefaults key of the stored phone number: it is the push alias, and whether it is empty
// decides how much push set-up happens at launch.
const QString kCodeKey = QStringLiteral("code");
const QString kUserInfoKey = QStringLiteral("userInfo");
const QString kUserInfoCodeKey = QStringLiteral("userInfoCode");
// The single tag sent with every alias update.
const QString kPushTag = QStringLiteral("ios");
const QString kAnalyticsChannel = QStringLiteral("App Store");
// Delay before the first alias goes out after set-up; "code" is read when the timer fires, not
// when it is scheduled.
constexpr int kAliasDelayMs = 1000;
} // namespace

VLMAppDelegate::VLMAppDelegate(QObject *parent)
    : QObject(parent)
{
    PhoneApplication *app = PhoneApplication::shared();
    // appDelegate() recovers this object from here by qobject_cast, so it answers null if another
    // delegate later replaces it.
    app->setDelegate(this);
    // Each return to the foreground clears the badge and pending local notifications.
    connect(app, &PhoneApplication::willEnterForeground, this, &VLMAppDelegate::applicationWillEnterForeground);
}

VLMAppDelegate::~VLMAppDelegate()
{
    // m_window is a QPointer, so a window already destroyed elsewhere leaves null here and the
    // delete does nothing.
    delete m_window;
}

VLMAppDelegate *VLMAppDelegate::appDelegate()
{
    return qobject_cast<VLMAppDelegate *>(PhoneApplication::shared()->delegate());
}

bool VLMAppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    m_launchOptions = launchOptions;
    PhoneApplication *app = PhoneApplication::shared();
    UserDefaults *defaults = UserDefaults::standard();

    // The badge is cleared on launch as well as on every return to the foreground.
    app->setApplicationIconBadgeNumber(0);

    // A notification that started the program waits here for the home tab
    // of the next login.
    const QVariant payload = launchOptions.value(QString::fromLatin1(PushClient::LaunchOptionsRemoteNotificationKey));
    // An absent key gives an invalid QVariant and an explicit null is skipped too, so only a real
    // payload is parked.
    if (payload.isValid() && !payload.isNull())
        keepNotificationForNextLogin(payload);

    app->setStatusBarStyle(PhoneApplication::StatusBarStyle::Light);

    checkNetWork();

    // A repeated launch call replaces the earlier window instead of keeping two.
    delete m_window;
    m_window = new PhoneWindow;
    m_window->setGeometry(PhoneWindow::mainScreenBounds());
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    ScreenRegistry *screens = ScreenRegistry::shared();
    // The login screen is the first root; a notification tapped while nobody is logged in can
    // later swap in another login screen.
    m_window->setRootViewController(screens->createNavigation(screens->create(ScreenName::Login)));
    m_window->makeKeyAndVisible();
    // The reachability monitor runs from step 4 on; only its platform plugin,
    // which the login screen does not need, loads once that screen is painted.
    if (!m_reachability)
        m_window->callAfterFirstPaint(this, [] { Reachability::shared()->loadBackend(); });

    // A stored number means a member has logged in before, so registration and the alias run now;
    // without one, registration waits for updatePushAlias after a login.
    if (!defaults->stringForKey(kCodeKey).isEmpty())
        registerNotificationWithFinishLaunchingWithOptions(launchOptions);
    else
        connectPushClient(); // a notification still reaches the program
    // Sharing is registered at every launch: a member who logs in for the
    // first time on this device must be able to share the invitation link
    // before the program is started again.
    configureSharePlatform();

    PlatformClients::sms()->registerApp(QString::fromUtf8(QXBuildConfig::smsAppKey),
                                        QString::fromUtf8(QXBuildConfig::smsAppSecret));

    AnalyticsClient *analytics = PlatformClients::analytics();
    analytics->start(QString::fromUtf8(QXBuildConfig::analyticsAppKey), kAnalyticsChannel);
    analytics->setAppVersion(QXConfig::appVersion());

    // Always answers true, whatever the clients did.
    return true;
}

void VLMAppDelegate::keepNotificationForNextLogin(const QVariant &payload)
{
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(payload, kUserInfoKey);
    // The push alias is the phone number in "code", so that is whom the
    // notification was meant for.
    defaults->setObject(defaults->stringForKey(kCodeKey), kUserInfoCodeKey);
    // Flushed at once, so the payload and its phone number are stored together.
    defaults->synchronize();
}

void VLMAppDelegate::checkNetWork()
{
    // Optimistic until the monitor's first report: screens that ask before then are told the
    // network is up.
    m_networkReachable = true;
    // A monitor set through setReachability is used instead of the shared one.
    Reachability *reachability = m_reachability ? m_reachability.data() : Reachability::shared();
    reachability->startMonitoring(this, [this](Reachability::Status status) {
        m_networkReachable = Reachability::isReachable(status);
        // Each unreachable report shows the offline notice again; reachable reports only set the
        // flag back.
        if (!m_networkReachable)
            ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力哦~"));
    });
}

void VLMAppDelegate::connectPushClient()
{
    PushClient *push = PlatformClients::push();
    // UniqueConnection lets this run both at launch and from every registration without wiring a
    // slot twice, so each signal reaches its handler once.
    connect(push, &PushClient::remoteNotificationReceived, this, &VLMAppDelegate::pushClientDidReceive,
            Qt::UniqueConnection);
    connect(push, &PushClient::deviceTokenReceived, this,
            &VLMAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken, Qt::UniqueConnection);
    connect(push, &PushClient::registrationFailed, this,
            &VLMAppDelegate::didFailToRegisterForRemoteNotificationsWithError, Qt::UniqueConnection);
    connect(push, &PushClient::sessionEnded, this, &VLMAppDelegate::pushSessionDidEnd, Qt::UniqueConnection);
    connect(push, &PushClient::channelRestored, this, &VLMAppDelegate::pushChannelDidRestore,
            Qt::UniqueConnection);
}

namespace {
// The session the member's own password change or reset ends.
QString &sessionEndedByMember()
{
    // Function-local static: one token for the whole process, empty until a member's own password
    // change sets it.
    static QString token;
    return token;
}
} // namespace

void VLMAppDelegate::setSessionEndedByMember(const QString &token)
{
    sessionEndedByMember() = token;
}

void VLMAppDelegate::pushSessionDidEnd(const QString &credential, const QString &reason)
{
    // A login on this device since then holds a session of its own.
    const auto account = VLMAccountManager::account();
    // Nothing archived or an empty credential also stops here, since no live session is left to
    // announce.
    if (!account || credential.isEmpty() || account->token != credential)
        return;
    // The member's own change ended it: the form leads to the login screen
    // itself, and an alert would cut into it.
    if (credential == sessionEndedByMember())
        return;
    // On the login screen the member already is where a forced logout leads,
    // and a login sent from it, whose reply is not in yet, ends the very
    // session this channel carried: no alert may cut into that login.
    if (m_window
        && TNRemoteNotificatiionManager::screenClassName(m_window->topViewController()) == ScreenName::Login)
        return;
    // Built in the shape of a pushed forced logout so one path handles both; task_id is 0 because
    // no task is involved.
    const QVariantMap payload{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), reason}}},
                              {QStringLiteral("type"), qint64(MessageTypeForcedLogout)},
                              {QStringLiteral("task_id"), qint64(0)}};
    // When inactive the payload counts as opened from outside: a logged-in member goes to the task
    // handler with type forced logout and task 0.
    const bool active =
        PhoneApplication::shared()->applicationState() == PhoneApplication::ApplicationState::Active;
    didReceiveRemoteNotification(payload, !active);
}

void VLMAppDelegate::pushChannelDidRestore()
{
    // The unread count is refreshed only while someone is logged in.
    if (VLMAccountManager::account())
        TNNewMessageManager::getNewMessageCount();
}

void VLMAppDelegate::registerNotificationWithFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // Signals are connected before registering, so nothing the client emits during set-up goes
    // unhandled.
    connectPushClient();
    PushClient *push = PlatformClients::push();
    push->registerForRemoteNotifications(PushClient::AllTypes);
    push->setup(launchOptions, QString::fromUtf8(QXBuildConfig::pushAppKey),
                QString::fromUtf8(QXBuildConfig::pushChannel), QXBuildConfig::pushProduction);
    // From now on updatePushAlias only resends the alias instead of registering again.
    m_pushSetUp = true;

    // The alias is the phone number that "code" holds when the call runs.
    Dispatch::after(kAliasDelayMs, this, [this] { sendPushAlias(); });
}

void VLMAppDelegate::sendPushAlias()
{
    // Reads "code" at call time, so a number stored during the delay is the one sent.
    sendPushAlias(UserDefaults::standard()->stringForKey(kCodeKey));
}

void VLMAppDelegate::sendPushAlias(const QString &alias)
{
    // The callback may arrive after this delegate is gone; the QPointer turns it into a no-op
    // then.
    QPointer<VLMAppDelegate> self(this);
    // The archived session proves the alias; the service refuses a stale one.
    const auto account = VLMAccountManager::account();
    PushClient *push = PlatformClients::push();
    // With nothing archived an empty credential is sent alongside the alias.
    push->setAliasCredential(account ? account->token : QString());
    // An empty alias is how updatePushAlias clears it when nobody is logged in.
    push->setTags({kPushTag}, alias, [self](int code, const QSet<QString> &tags, const QString &alias) {
        if (self)
            self->tagsAliasCallback(code, tags, alias);
    });
}

void VLMAppDelegate::updatePushAlias()
{
    const QString code = UserDefaults::standard()->stringForKey(kCodeKey);
    const bool loggedIn = VLMAccountManager::account().has_value();
    // Before set-up there is nothing to clear: a logged-out call does nothing, and a logged-in one
    // with a number runs the full registration, whose delayed call sends the alias.
    if (!m_pushSetUp) {
        if (loggedIn && !code.isEmpty())
            registerNotificationWithFinishLaunchingWithOptions(m_launchOptions);
        return;
    }
    // After logout the account is gone, so an empty alias is sent even though "code" still holds
    // the number.
    sendPushAlias(loggedIn ? code : QString());
}

void VLMAppDelegate::endSession()
{
    // Logout comes first, so updatePushAlias sees no account and clears the alias.
    VLMAccountManager::logout();
    // Static: with no delegate of this class only the archive is emptied.
    if (VLMAppDelegate *app = appDelegate())
        app->updatePushAlias();
}

void VLMAppDelegate::configureSharePlatform()
{
    const QList<SharePlatform> platforms{SharePlatform::SinaWeibo, SharePlatform::WeChat, SharePlatform::QQ};
    PlatformClients::share()->registerApp(
        QString::fromUtf8(QXBuildConfig::shareAppKey), platforms,
        [](SharePlatform platform, QVariantMap &configuration) {
            switch (platform) {
            case SharePlatform::QQ:
                configuration.insert(ShareClient::AppIdKey, QString::fromUtf8(QXBuildConfig::qqAppId));
                configuration.insert(ShareClient::AppKeyKey, QString::fromUtf8(QXBuildConfig::qqAppKey));
                // Two of the three platforms ask for auth type "both"; the third gets only its id
                // and secret.
                configuration.insert(ShareClient::AuthTypeKey, QStringLiteral("both"));
                break;
            case SharePlatform::WeChat:
                configuration.insert(ShareClient::AppIdKey, QString::fromUtf8(QXBuildConfig::wechatAppId));
                configuration.insert(ShareClient::AppSecretKey, QString::fromUtf8(QXBuildConfig::wechatAppSecret));
                break;
            case SharePlatform::SinaWeibo:
                configuration.insert(ShareClient::AppKeyKey, QString::fromUtf8(QXBuildConfig::weiboAppKey));
                configuration.insert(ShareClient::AppSecretKey, QString::fromUtf8(QXBuildConfig::weiboAppSecret));
                configuration.insert(ShareClient::RedirectUrlKey, QString::fromUtf8(QXBuildConfig::weiboRedirectUrl));
                configuration.insert(ShareClient::AuthTypeKey, QStringLiteral("both"));
                break;
            }
        });
}

void VLMAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    PlatformClients::push()->registerDeviceToken(deviceToken);
}

void VLMAppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error)
{
    Q_UNUSED(error) // push simply stays off; nothing to tell the member
}

void VLMAppDelegate::tagsAliasCallback(int resultCode, const QSet<QString> &tags, const QString &alias)
{
    // Results are ignored: a failed alias is not retried until the next updatePushAlias call.
    Q_UNUSED(resultCode)
    Q_UNUSED(tags)
    Q_UNUSED(alias)
}

void VLMAppDelegate::applicationWillEnterForeground()
{
    PhoneApplication *app = PhoneApplication::shared();
    app->setApplicationIconBadgeNumber(0);
    // Pending local notifications are dropped so nothing queued earlier fires after the member is
    // back.
    app->cancelAllLocalNotifications();
}

QString VLMAppDelegate::notificationText(const QVariantMap &payload)
{
    // A missing "aps" or "alert" yields an invalid QVariant, which ends as empty text below.
    const QVariant alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"));
    // An alert may come as {"body": ...}; anything else shows nothing rather than "(null)".
    if (alert.typeId() == QMetaType::QVariantMap)
        return alert.toMap().value(QStringLiteral("body")).toString();
    // A number or a list as the alert also gives empty text.
    return alert.typeId() == QMetaType::QString ? alert.toString() : QString();
}

qint64 VLMAppDelegate::notificationInteger(const QVariantMap &payload, const QString &key)
{
    // Missing or not a number counts as 0.
    const QVariant value = payload.value(key);
    bool ok = false;
    const qint64 number =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
    return ok ? number : 0;
}

void VLMAppDelegate::pushClientDidReceive(const QVariantMap &payload, bool openedFromOutside)
{
    // The push client's flag passes through unchanged, with no completion.
    didReceiveRemoteNotification(payload, openedFromOutside);
}

void VLMAppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // Unlike the three-argument form, nothing is routed, parked or shown here.
    PlatformClients::push()->handleRemoteNotification(payload);
}

void VLMAppDelegate::didReceiveRemoteNotification(const QVariantMap &payload, bool openedFromOutside,
                                                  const std::function<void(bool)> &completion)
{
    // The client sees every payload first, and the completion hears of new data before any
    // routing.
    PlatformClients::push()->handleRemoteNotification(payload);
    if (completion)
        completion(true);

    const QString text = notificationText(payload);
    const qint64 type = notificationInteger(payload, QStringLiteral("type"));
    const qint64 taskId = notificationInteger(payload, QStringLiteral("task_id"));
    // Read once; every branch below acts on this snapshot.
    const bool loggedIn = VLMAccountManager::account().has_value();

    // A tap from outside acts without an alert: the task opens directly, or a login screen opens
    // carrying the type and task id.
    if (openedFromOutside) {
        if (loggedIn) {
            TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()->handleRemoteNotificationWithTaskId(
                taskId, type);
        } else if (m_window) {
            ScreenRegistry *screens = ScreenRegistry::shared();
            // Replaces the whole root, dropping whatever screens were on the stack.
            m_window->setRootViewController(screens->createNavigation(
                screens->create(ScreenName::Login, {{ScreenArg::enterFrom, LoginEnterFromNotification},
                                                  {ScreenArg::msgType, type},
                                                  {ScreenArg::taskId, taskId}})));
        }
        return;
    }

    // Checked before the login state, so a forced logout is handled even when nothing is archived.
    if (type == MessageTypeForcedLogout) {
        // Its "确定" returns to login; a reply that told of the same ended
        // session first has its alert up already.
        SessionEnd::toldByPush(SessionEnd::currentSession(), text);
        return;
    }
    QPointer<VLMAppDelegate> self(this);
    if (!loggedIn) {
        // Nobody can read it now: it is parked for the next login, overwriting any payload parked
        // earlier.
        keepNotificationForNextLogin(payload);
        return;
    }
    auto *alert = AlertController::alert(QStringLiteral("新消息"), text);
    alert->setObjectName(QStringLiteral("newMessageAlert"));
    alert->setProperty("alertType", type);
    // Cancel is index 0 and the read action index 1, the numbers alertViewDidDismiss expects.
    alert->addAction(QStringLiteral("忽略"), AlertActionStyle::Cancel, [self, taskId, type] {
        if (self)
            self->alertViewDidDismiss(PushAlert::Message, 0, taskId, type);
    });
    alert->addAction(QStringLiteral("阅读"), AlertActionStyle::Default, [self, taskId, type] {
        if (self)
            self->alertViewDidDismiss(PushAlert::Message, 1, taskId, type);
    });
    alert->show();
}

void VLMAppDelegate::alertViewDidDismiss(PushAlert alert, int buttonIndex, qint64 taskId, qint64 type)
{
    // Any button of the forced-logout alert returns to login.
    if (alert == PushAlert::ForcedLogout) {
        TNRemoteNotificatiionManager::returnToLogin();
        return;
    }
    // Button 1 opens the task.
    if (buttonIndex == 1) {
        TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()->handleRemoteNotificationWithTaskId(taskId,
                                                                                                              type);
        return;
    }
    // Ignoring adds one to the stored unread count, so the message still counts as new: a count of
    // 3 becomes 4.
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(defaults->integerForKey(TNNewMessageManager::countKey()) + 1, TNNewMessageManager::countKey());
    defaults->synchronize();
}
