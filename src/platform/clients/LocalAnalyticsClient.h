#pragma once

#include "AnalyticsClient.h"

// Analytics on this machine: keeps the configuration, sends nothing anywhere.
class LocalAnalyticsClient : public AnalyticsClient
{
    Q_OBJECT
public:
    explicit LocalAnalyticsClient(QObject *parent = nullptr);

    void start(const QString &appKey, const QString &channel) override;
    void setAppVersion(const QString &version) override;
    AnalyticsConfiguration configuration() const override { return m_configuration; }

private:
    AnalyticsConfiguration m_configuration;
};
