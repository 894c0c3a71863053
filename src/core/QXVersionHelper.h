#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "AlertController.h"
class QJsonObject;

// The update check: asks the service for the newest version of the client and,
// when the installed one is older, offers the update in the alert "有新版本啦".
// "现在升级" opens the address the service names; "以后再说" is offered only
// when the update is not mandatory. The helper answers its own alert, so its
// maker keeps it as long as the alert may be shown.
class QXVersionHelper : public QObject
{
    Q_OBJECT
public:
    explicit QXVersionHelper(QObject *parent = nullptr);
    ~QXVersionHelper() override;

    // A new helper owned by `owner`, already checking.
    static QXVersionHelper *checkVersion(QObject *owner);
    // Sends "team/checkVersion?versionId=1" and shows the alert when due.
    void checkVersion();

    // Whether `installed` is older than `offered`. Two dotted version numbers
    // ("1.9", "1.10", "1.0.1") compare part by part as numbers, a missing part
    // counting as 0; anything else compares as plain text.
    static bool isOlderVersion(const QString &installed, const QString &offered);
    // The client's own version text.
    static QString installedVersion();

    // The alert's buttons: index 0 of the optional alert (tag 1) puts the update
    // off; every other button opens appUrl.
    void alertView(int tag, int buttonIndex);

    QString appUrl() const { return m_appUrl; }
    // The alert on screen, if any (test hook).
    AlertController *alert() const { return m_alert; }

    // The reply rule: keeps "url" and shows the alert when "versionNum" is newer.
    void handleReply(const QJsonObject &reply);

private:
    QString m_appUrl;
    QPointer<AlertController> m_alert;
};
