/*
 * A test double for the analytics client that appends each call to a list of recorded calls and
 * mirrors the values passed in a configuration record.
 */
#include "RecordingAnalyticsClient.h"

RecordingAnalyticsClient::RecordingAnalyticsClient(QObject *parent)
    : AnalyticsClient(parent)
{
}

void RecordingAnalyticsClient::start(const QString &appKey, const QString &channel)
{
    // Records the call, then stores the key and channel and marks the client as started.
    m_calls << RecordedCall{QStringLiteral("start"), {appKey, channel}};
    m_configuration.appKey = appKey;
    m_configuration.channel = channel;
    m_configuration.started = true;
}

void RecordingAnalyticsClient::setAppVersion(const QString &version)
{
    m_calls << RecordedCall{QStringLiteral("setAppVersion"), {version}};
    m_configuration.appVersion = version;
}
