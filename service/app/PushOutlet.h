#pragma once

#include <QJsonObject>
#include <QString>

// Where the service sends push payloads: the devices bound to a member's
// alias (the phone number). Implementations are safe to call from any thread
// and never block on the devices.
class PushOutlet
{
public:
    // Why a member's session ended; the devices that held it are told.
    enum class SessionEnd {
        NewerLogin,
        PasswordChanged
    };

    virtual ~PushOutlet() = default;
    virtual void deliverToAlias(const QString &alias, const QJsonObject &payload) = 0;
    virtual void deliverToTag(const QString &tag, const QJsonObject &payload) = 0;
    // The member with this alias no longer has the session that its devices
    // may have bound with: those devices lose their channels.
    virtual void endSessions(const QString &alias, SessionEnd why)
    {
        Q_UNUSED(alias)
        Q_UNUSED(why)
    }
};
