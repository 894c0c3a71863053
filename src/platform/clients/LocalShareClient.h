#pragma once

#include "ShareClient.h"

#include <QHash>

// Sharing on this machine: an action sheet offers WeChat, QQ and Weibo; none
// of those applications exists here, so choosing one copies the link to the
// pasteboard, says so in an alert ("未安装微信，链接已复制…") and, once the
// member closes it, reports Fail with that text. "取消" reports Cancel.
class LocalShareClient : public ShareClient
{
    Q_OBJECT
public:
    explicit LocalShareClient(QObject *parent = nullptr);

    void registerApp(const QString &appKey, const QList<SharePlatform> &platforms,
                     ConfigurationCallback configure) override;
    void share(const ShareParams &params, ViewController *over, ShareCallback callback) override;
    bool isInstalled(SharePlatform platform) const override;

    QString appKey() const { return m_appKey; }
    QList<SharePlatform> platforms() const { return m_platforms; }
    QVariantMap configuration(SharePlatform platform) const { return m_configuration.value(int(platform)); }

    // The text reported with Fail when `platform` is chosen.
    static QString notInstalledText(SharePlatform platform, bool linkCopied);

private:
    void shareTo(SharePlatform platform, const ShareParams &params, ViewController *over, ShareCallback callback);

    QString m_appKey;
    QList<SharePlatform> m_platforms;
    QHash<int, QVariantMap> m_configuration;
};
