#pragma once

#include <QJsonObject>
#include <QString>

// Reading the service's reply envelope ("status", "msg", "result"). The service
// is loose about types: a status sent as text counts as its number, and an
// absent or unusable one as 0 (refused).
class ReplyEnvelope
{
public:
    static qint64 status(const QJsonObject &reply);
    // The message, empty (never null) when absent or not a text.
    static QString msg(const QJsonObject &reply);

    ReplyEnvelope() = delete;
};
