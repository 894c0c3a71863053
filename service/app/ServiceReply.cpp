/*
 * Builds the service's replies. envelope writes the status, msg and result keys over any extra
 * keys and serialises them as compact JSON with a UTF-8 content type. ok, refused and badRequest
 * are envelopes with a fixed status and HTTP code. html carries a page as it is, and json reads a
 * body back.
 */
#include "ServiceReply.h"

#include <QJsonDocument>

ServiceReply ServiceReply::envelope(int status, const QString &msg, const QJsonValue &result, const QJsonObject &extra,
                                    int httpStatus)
{
    // extra is copied first, so the three envelope keys overwrite any extra key of the same name.
    QJsonObject object = extra;
    object.insert(QStringLiteral("status"), status);
    object.insert(QStringLiteral("msg"), msg);
    // An undefined result becomes null, so "result" is present in every envelope.
    object.insert(QStringLiteral("result"), result.isUndefined() ? QJsonValue() : result);
    ServiceReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = "application/json; charset=utf-8";
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

ServiceReply ServiceReply::ok(const QJsonValue &result, const QString &msg, const QJsonObject &extra)
{
    return envelope(ReplyStatus::Done, msg, result, extra);
}

ServiceReply ServiceReply::refused(const QString &msg, const QJsonValue &result)
{
    return envelope(ReplyStatus::Refused, msg, result);
}

ServiceReply ServiceReply::badRequest(const QString &msg)
{
    return envelope(ReplyStatus::Refused, msg, QJsonValue(), {}, 400);
}

ServiceReply ServiceReply::html(int httpStatus, const QString &page)
{
    ServiceReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page.toUtf8();
    return reply;
}

QJsonObject ServiceReply::json() const
{
    // A body that is not valid JSON, or not an object, yields an empty object.
    return QJsonDocument::fromJson(body).object();
}
