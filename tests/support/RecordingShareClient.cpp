/*
 * registerApp and share record their calls, and isInstalled answers false for every platform.
 * share also keeps its params in m_params and its callback in m_pending. Nothing answers a share
 * until finishShare hands the oldest waiting callback its state.
 */
#include "RecordingShareClient.h"

RecordingShareClient::RecordingShareClient(QObject *parent)
    : ShareClient(parent)
{
}

void RecordingShareClient::registerApp(const QString &appKey, const QList<SharePlatform> &platforms,
                                       ConfigurationCallback configure)
{
    QVariantList codes;
    QVariantMap configuration;
    // Each platform's configure callback fills a fresh appInfo map, stored under the platform's
    // code as a string (code 3 goes under "3"). Without a callback, each map stays empty.
    for (SharePlatform platform : platforms) {
        codes << int(platform);
        QVariantMap appInfo;
        if (configure)
            configure(platform, appInfo);
        configuration.insert(QString::number(int(platform)), appInfo);
    }
    m_calls << RecordedCall{QStringLiteral("registerApp"), {appKey, codes, configuration}};
}

void RecordingShareClient::share(const ShareParams &params, ViewController *over, ShareCallback callback)
{
    Q_UNUSED(over)
    m_calls << RecordedCall{QStringLiteral("share"),
                            {params.text, params.url, params.title, params.weiboText, int(params.images.size())}};
    m_params << params;
    m_pending << std::move(callback);
}

bool RecordingShareClient::isInstalled(SharePlatform platform) const
{
    Q_UNUSED(platform)
    return false;
}

void RecordingShareClient::clear()
{
    m_calls.clear();
    m_params.clear();
    m_pending.clear();
}

bool RecordingShareClient::finishShare(ShareState state, const QString &errorText)
{
    if (m_pending.isEmpty())
        return false;
    // Callbacks are answered in the order the shares came. A null callback still uses up its entry
    // and returns true.
    ShareCallback callback = m_pending.takeFirst();
    if (callback)
        callback(state, errorText);
    return true;
}
