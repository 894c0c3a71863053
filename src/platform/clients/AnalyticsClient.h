#pragma once

#include <QObject>
#include <QString>

struct AnalyticsConfiguration
{
    QString appKey;
    QString channel;
    QString appVersion;
    bool started = false;
};

// The usage-analytics client. The application sends no events of its own:
// only its configuration.
class AnalyticsClient : public QObject
{
    Q_OBJECT
public:
    explicit AnalyticsClient(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual void start(const QString &appKey, const QString &channel) = 0;
    virtual void setAppVersion(const QString &version) = 0;
    virtual AnalyticsConfiguration configuration() const = 0;
};
