#include "VLMAppDelegate.h"

#include "QXBuildConfig.h"
#include "QXConfig.h"

#include "AnalyticsClient.h"
#include "Dispatch.h"
#include "NavigationController.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlatformClients.h"
#include "ProgressHUD.h"
#include "PushClient.h"
#include "QXScreenNames.h"
#include "Reachability.h"
#include "ScreenRegistry.h"
#include "ShareClient.h"
#include "SmsClient.h"
#include "UserDefaults.h"
#include "ViewController.h"

#include <QPalette>

namespace {
const QString kCodeKey = QStringLiteral("code");
const QString kUserInfoKey = QStringLiteral("userInfo");
const QString kUserInfoCodeKey = QStringLiteral("userInfoCode");
const QString kPushTag = QStringLiteral("ios");
const QString kAnalyticsChannel = QStringLiteral("App Store");
constexpr int kAliasDelayMs = 1000;
} // namespace

VLMAppDelegate::VLMAppDelegate(QObject *parent)
    : QObject(parent)
{
    PhoneApplication *app = PhoneApplication::shared();
    app->setDelegate(this);
    connect(app, &PhoneApplication::willEnterForeground, this,
            &VLMAppDelegate::applicationWillEnterForeground);
}

VLMAppDelegate::~VLMAppDelegate()
{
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

    app->setApplicationIconBadgeNumber(0);

    // A notification that started the program waits here for the home tab
    // of the next login.
    const QVariant payload = launchOptions.value(QString::fromLatin1(PushClient::LaunchOptionsRemoteNotificationKey));
    if (payload.isValid() && !payload.isNull())
        keepNotificationForNextLogin(payload);

    app->setStatusBarStyle(PhoneApplication::StatusBarStyle::Light);

    checkNetWork();

    delete m_window;
    m_window = new PhoneWindow;
    m_window->setGeometry(PhoneWindow::mainScreenBounds());
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    ScreenRegistry *screens = ScreenRegistry::shared();
    m_window->setRootViewController(screens->createNavigation(screens->create(QXScreen::Login)));
    m_window->makeKeyAndVisible();

    if (!defaults->stringForKey(kCodeKey).isEmpty())
        registerNotificationWithFinishLaunchingWithOptions(launchOptions);
    // Sharing is registered at every launch: a member who logs in for the
    // first time on this device must be able to share the invitation link
    // before the program is started again.
    configureSharePlatform();

    PlatformClients::sms()->registerApp(QString::fromUtf8(QXBuildConfig::smsAppKey),
                                        QString::fromUtf8(QXBuildConfig::smsAppSecret));

    AnalyticsClient *analytics = PlatformClients::analytics();
    analytics->start(QString::fromUtf8(QXBuildConfig::analyticsAppKey), kAnalyticsChannel);
    analytics->setAppVersion(QXConfig::appVersion());

    return true;
}

void VLMAppDelegate::keepNotificationForNextLogin(const QVariant &payload)
{
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(payload, kUserInfoKey);
    // The push alias is the phone number in "code", so that is whom the
    // notification was meant for.
    defaults->setObject(defaults->stringForKey(kCodeKey), kUserInfoCodeKey);
    defaults->synchronize();
}

void VLMAppDelegate::checkNetWork()
{
    m_networkReachable = true;
    Reachability *reachability = m_reachability ? m_reachability.data() : Reachability::shared();
    reachability->startMonitoring(this, [this](Reachability::Status status) {
        m_networkReachable = Reachability::isReachable(status);
        if (!m_networkReachable)
            ProgressHUD::showInfoWithStatus(QStringLiteral("网络不给力哦~"));
    });
}

void VLMAppDelegate::connectPushClient()
{
    PushClient *push = PlatformClients::push();
    connect(push, &PushClient::deviceTokenReceived, this,
            &VLMAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken, Qt::UniqueConnection);
    connect(push, &PushClient::registrationFailed, this,
            &VLMAppDelegate::didFailToRegisterForRemoteNotificationsWithError, Qt::UniqueConnection);
}

void VLMAppDelegate::registerNotificationWithFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    connectPushClient();
    PushClient *push = PlatformClients::push();
    push->registerForRemoteNotifications(PushClient::AllTypes);
    push->setup(launchOptions, QString::fromUtf8(QXBuildConfig::pushAppKey),
                QString::fromUtf8(QXBuildConfig::pushChannel), QXBuildConfig::pushProduction);
    m_pushSetUp = true;

    // The alias is the phone number that "code" holds when the call runs.
    Dispatch::after(kAliasDelayMs, this, [this] { sendPushAlias(); });
}

void VLMAppDelegate::sendPushAlias()
{
    QPointer<VLMAppDelegate> self(this);
    PlatformClients::push()->setTags({kPushTag}, UserDefaults::standard()->stringForKey(kCodeKey),
                                     [self](int code, const QSet<QString> &tags, const QString &alias) {
                                         if (self)
                                             self->tagsAliasCallback(code, tags, alias);
                                     });
}

void VLMAppDelegate::updatePushAlias()
{
    if (UserDefaults::standard()->stringForKey(kCodeKey).isEmpty())
        return;
    if (!m_pushSetUp) {
        registerNotificationWithFinishLaunchingWithOptions(m_launchOptions);
        return;
    }
    sendPushAlias();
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
    Q_UNUSED(resultCode) Q_UNUSED(tags) Q_UNUSED(alias)
}

void VLMAppDelegate::applicationWillEnterForeground()
{
    PhoneApplication *app = PhoneApplication::shared();
    app->setApplicationIconBadgeNumber(0);
    app->cancelAllLocalNotifications();
}
