#include "VLMReplyEnvelope.h"

#include "QXJsonRecord.h"

qint64 VLMReplyEnvelope::status(const QJsonObject &reply)
{
    return QXJsonRecord::convert(reply.value(QStringLiteral("status")), QMetaType::fromType<qint64>()).toLongLong();
}

QString VLMReplyEnvelope::msg(const QJsonObject &reply)
{
    const QString text = QXJsonRecord::convert(reply.value(QStringLiteral("msg")), QMetaType::fromType<QString>())
                             .toString();
    return text.isNull() ? QStringLiteral("") : text;
}
