/*
 * Sharing where none of the three target applications exists. share shows an action sheet listing
 * the platforms; choosing one runs shareTo, which copies the link and shows an alert. Closing that
 * alert reports Fail with the alert's text, while the sheet's cancel action reports Cancel.
 * registerApp stores the key, the platforms and a configuration map per platform, which
 * configuration() returns.
 */
#include "LocalShareClient.h"

#include "AlertController.h"
#include "Pasteboard.h"
#include "ViewController.h"

#include <QPointer>

LocalShareClient::LocalShareClient(QObject *parent)
    : ShareClient(parent)
{
}

void LocalShareClient::registerApp(const QString &appKey, const QList<SharePlatform> &platforms,
                                   ConfigurationCallback configure)
{
    m_appKey = appKey;
    m_platforms = platforms;
    // Earlier configuration is dropped, so each registration starts fresh.
    m_configuration.clear();
    for (SharePlatform platform : platforms) {
        QVariantMap appInfo;
        // Each platform gets its own map, filled in by the callback when one is given; with no
        // callback the map stays empty.
        if (configure)
            configure(platform, appInfo);
        // Keyed by the enum's integer value; a platform listed twice overwrites its earlier map.
        m_configuration.insert(int(platform), appInfo);
    }
}

void LocalShareClient::share(const ShareParams &params, ViewController *over, ShareCallback callback)
{
    // The sheet lists the registered platforms in the order the member knows
    // them; unregistered, the three are offered all the same.
    const QList<SharePlatform> order{SharePlatform::WeChat, SharePlatform::QQ, SharePlatform::SinaWeibo};
    QList<SharePlatform> offered;
    // The order is fixed here, not taken from registration: registering [QQ, WeChat] still offers
    // WeChat first, then QQ.
    for (SharePlatform platform : order) {
        if (m_platforms.isEmpty() || m_platforms.contains(platform))
            offered << platform;
    }

    // Becomes null if the screen is destroyed while the sheet is showing; shareTo then receives a
    // null screen.
    QPointer<ViewController> screen(over);
    QPointer<LocalShareClient> self(this); // the client may be replaced while the sheet shows
    AlertController *sheet = AlertController::actionSheet(QStringLiteral("分享到"), QString());
    for (SharePlatform platform : offered) {
        // Everything is captured by value, since the action runs later, after share has returned.
        sheet->addAction(platformName(platform), AlertActionStyle::Default, [self, platform, params, screen, callback] {
            // If the client is gone by then, choosing a platform does nothing and the callback is
            // never called.
            if (self)
                self->shareTo(platform, params, screen, callback);
        });
    }
    sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel, [callback] {
        if (callback)
            callback(ShareState::Cancel, QString());
    });
    sheet->show(over);
}

bool LocalShareClient::isInstalled(SharePlatform platform) const
{
    Q_UNUSED(platform)
    return false; // none of the three applications exists on this machine
}

QString LocalShareClient::notInstalledText(SharePlatform platform, bool linkCopied)
{
    const QString name = platformName(platform);
    // Two texts: one saying the link was copied to the pasteboard, and one saying sharing is not
    // possible.
    if (linkCopied)
        return QStringLiteral("未安装%1，链接已复制到剪贴板，可粘贴发送给好友").arg(name);
    return QStringLiteral("未安装%1，无法分享").arg(name);
}

void LocalShareClient::shareTo(SharePlatform platform, const ShareParams &params, ViewController *over,
                               ShareCallback callback)
{
    // A missing or invalid URL gives an empty link, so nothing is copied and the text without the
    // copied-link wording is used.
    const QString link = params.url.isValid() ? params.url.toString() : QString();
    const bool copied = !link.isEmpty();
    if (copied)
        Pasteboard::setString(link);
    const QString text = notInstalledText(platform, copied);
    AlertController *alert = AlertController::alert(QStringLiteral("温馨提示"), text);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [callback, text] {
        if (callback)
            callback(ShareState::Fail, text);
    });
    alert->show(over);
}
