#pragma once

#include <QByteArray>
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
    // The member with this alias no longer has the session whose token hashes
    // to `endedTokenHash` (empty: none was open): the devices bound with an
    // older session lose their channels, and a device that comes back with
    // the ended one is told why.
    virtual void endSessions(const QString &alias, SessionEnd why, const QByteArray &endedTokenHash)
    {
        Q_UNUSED(alias)
        Q_UNUSED(why)
        Q_UNUSED(endedTokenHash)
    }
};
