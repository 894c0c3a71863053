#pragma once

#include "RecordedCall.h"
#include "ShareClient.h"

// Test double: records calls; a share waits until the test calls finishShare.
class RecordingShareClient : public ShareClient
{
    Q_OBJECT
public:
    explicit RecordingShareClient(QObject *parent = nullptr);

    void registerApp(const QString &appKey, const QList<SharePlatform> &platforms,
                     ConfigurationCallback configure) override;
    void share(const ShareParams &params, ViewController *over, ShareCallback callback) override;
    bool isInstalled(SharePlatform platform) const override;

    // registerApp args: appKey, QVariantList of platform codes, and the
    // configuration collected per platform as a QVariantMap keyed by code.
    // share args: text, url, title, weiboText, image count.
    QList<RecordedCall> calls() const { return m_calls; }
    QStringList callNames() const { return recordedCallNames(m_calls); }
    QList<ShareParams> sharedParams() const { return m_params; }
    void clear();

    // Reports `state` to the oldest share still waiting; false when none waits.
    bool finishShare(ShareState state, const QString &errorText = {});

private:
    QList<RecordedCall> m_calls;
    QList<ShareParams> m_params;
    QList<ShareCallback> m_pending;
};
