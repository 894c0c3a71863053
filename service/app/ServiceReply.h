#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What the service answers: an HTTP status, a content type and a body. Most
// replies are the envelope {"status", "result", "msg"}.
struct ServiceReply
{
    int httpStatus = 200;
    QByteArray contentType;
    QByteArray body;
    // Sent only this long after the work is done (a failed login is answered
    // late); the wait holds none of the service's work slots.
    int holdMs = 0;

    // The envelope. `extra` adds top-level keys beside the three (the login
    // reply's "token" and "isSetPwd", the announcements' "count").
    static ServiceReply envelope(int status, const QString &msg, const QJsonValue &result = QJsonValue(),
                                 const QJsonObject &extra = {}, int httpStatus = 200);
    static ServiceReply ok(const QJsonValue &result, const QString &msg = QStringLiteral("成功"),
                           const QJsonObject &extra = {});
    static ServiceReply refused(const QString &msg, const QJsonValue &result = QJsonValue());
    // A request the client never sends in this form: missing or malformed fields.
    static ServiceReply badRequest(const QString &msg);
    static ServiceReply html(int httpStatus, const QString &page);

    // The body decoded as a JSON object (empty when it is not one).
    QJsonObject json() const;
};

// Envelope "status" values beyond 0 (refused) and 1 (done).
namespace ReplyStatus {
inline constexpr int Refused = 0;
inline constexpr int Done = 1;
// The session token is missing, stale or foreign: the money forms lead the
// member back to the login screen on any status other than 0 and 1.
inline constexpr int LoginAgain = -1;
} // namespace ReplyStatus
