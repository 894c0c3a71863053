/*
 * Records the values passed to start and setAppVersion in one configuration struct, which
 * configuration() returns by value. Nothing is sent anywhere.
 */
#include "LocalAnalyticsClient.h"

LocalAnalyticsClient::LocalAnalyticsClient(QObject *parent)
    : AnalyticsClient(parent)
{
}

void LocalAnalyticsClient::start(const QString &appKey, const QString &channel)
{
    m_configuration.appKey = appKey;
    m_configuration.channel = channel;
    // Calling start again overwrites the key and channel; started stays true.
    m_configuration.started = true;
}

void LocalAnalyticsClient::setAppVersion(const QString &version)
{
    m_configuration.appVersion = version;
}
