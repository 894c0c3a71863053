#pragma once

#include <QJsonObject>
#include <QString>

// Where the service sends push payloads: the devices bound to a member's
// alias (the phone number). Implementations are safe to call from any thread
// and never block on the devices.
class PushOutlet
{
public:
    virtual ~PushOutlet() = default;
    virtual void deliverToAlias(const QString &alias, const QJsonObject &payload) = 0;
    virtual void deliverToTag(const QString &tag, const QJsonObject &payload) = 0;
};
