/*
 * Records its calls as RecordedCall entries for tests to inspect, and reports m_configuration as
 * its configuration. clear() empties both the recorded calls and that configuration, so a test can
 * start from nothing between cases.
 */
#pragma once

#include "AnalyticsClient.h"
#include "RecordedCall.h"

// Test double: records calls (start: key, channel; setAppVersion: version)
// and the configuration they make.
class RecordingAnalyticsClient : public AnalyticsClient
{
    Q_OBJECT
public:
    explicit RecordingAnalyticsClient(QObject *parent = nullptr);

    void start(const QString &appKey, const QString &channel) override;
    void setAppVersion(const QString &version) override;
    AnalyticsConfiguration configuration() const override { return m_configuration; }

    QList<RecordedCall> calls() const { return m_calls; }
    QStringList callNames() const { return recordedCallNames(m_calls); }
    void clear()
    {
        m_calls.clear();
        // Value-initialised, so configuration() afterwards returns a default
        // AnalyticsConfiguration.
        m_configuration = {};
    }

private:
    QList<RecordedCall> m_calls;
    AnalyticsConfiguration m_configuration;
};
