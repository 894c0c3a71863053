/*
 * Reads the envelope's status and message through QXJsonRecord's loose conversions.
 */
#include "ReplyEnvelope.h"

#include "QXJsonRecord.h"

qint64 ReplyEnvelope::status(const QJsonObject &reply)
{
    return QXJsonRecord::valueAs<qint64>(reply.value(QStringLiteral("status")));
}

QString ReplyEnvelope::msg(const QJsonObject &reply)
{
    const QString text = QXJsonRecord::valueAs<QString>(reply.value(QStringLiteral("msg")));
    // A null text becomes empty, so callers only need to test isEmpty.
    return text.isNull() ? QStringLiteral("") : text;
}
